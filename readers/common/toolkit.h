// The scanner-reader toolkit. Every reader in readers/<format>/ is its format and nothing
// else; what all of them share lives here:
//
//   fields.h      field access at fixed offsets in either byte order, giving host values
//                 (a field past the end of the bytes reads as 0)
//   input_file.h  the input through a buffered file slot; every read tells data, end of file
//                 and read error apart; the open guard that prints "path: system error"
//   run_builder.h runs of one line from left to right: clipped at the width, empty runs
//                 dropped, touching runs joined, 32-bit positions
//   record_builder.h the same runs made straight into a line record, for the hot decoders
//   literal_pixels.h literal bitmap bytes of a run-length stream read into the run builder
//   line_sink.h   the QMV output: header words, one record per line, and a header line count
//                 that always equals the records (padded to the header, or rewritten at the end)
//   progress.h    the "\r%3d%% Done... " meter and its final line
//   statistics.h  the -V statistics lines
//
// A converter's shape:
//   InputFile input;  LineSink sink;
//   status = open_input_and_output(input, input_path, sink, output_path, OpenReport::system_error);
//   ...read and check the header, fill the ImageRecord...
//   sink.write_header(lines, width, LineCount::exact);
//   RunBuilder runs(width);    ProgressMeter progress(lines);
//   per line: progress.show(line); runs.clear(); decode into runs; sink.write_runs(runs);
//   ProgressMeter::show_done(); return sink.finish();
// Both files close on every way out; a failure status leaves the partial output to the
// driver, which deletes it.
#pragma once

#include "readers/common/fields.h"
#include "readers/common/input_file.h"
#include "readers/common/line_sink.h"
#include "readers/common/literal_pixels.h"
#include "readers/common/progress.h"
#include "readers/common/run_builder.h"
#include "readers/common/statistics.h"
