// Files whose headers claim the largest image their format can describe (65535 x 65535 pixels
// or the format's own limit) over a body of about 100 bytes: a reader must neither allocate
// nor write in proportion to the claim.
#pragma once

#include <vector>

#include "format_fixtures.h"

namespace hostile {

// By reader name (eyestar, datacopy, camimg, gtx, scangraphics, vidar, anatech, optigraphics,
// tiff); empty for a format without a size in its header (pck).
std::vector<FormatFixture> huge_claim_files(const std::string& reader);

}  // namespace hostile
