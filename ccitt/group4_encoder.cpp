#include "ccitt/group4_encoder.h"

namespace ccitt {

void encode_group4_line(const std::int32_t* coding, const std::int32_t* reference,
                        std::int32_t w1, Group4BitWriter& out) {
  const Group4CodeTables& tables = out.tables();

  std::int32_t a0 = 0;  // the imaginary white element before the line
  std::size_t ia = 1;   // coding index of a1
  std::size_t ib = 2;   // reference index of b1
  for (;;) {
    while (coding[ia] <= a0) ++ia;
    const std::int32_t a1 = coding[ia];
    const std::size_t colour_parity = ia & 1;  // even: a0 is white

    // b1: the first reference element past a0 of a1's colour change, or the end.
    while (reference[ib] <= a0) ++ib;
    if (reference[ib] < w1 && (ib & 1) != colour_parity) ++ib;
    const std::int32_t b1 = reference[ib];
    const std::int32_t b2 = reference[ib + 1];

    if (b2 < a1) {
      out.put(tables.pass);
      a0 = b2;
    } else if (const std::int32_t d = a1 - b1; d >= -3 && d <= 3) {
      out.put(tables.vertical[static_cast<std::size_t>(d + 3)]);
      a0 = a1;
    } else {
      const std::int32_t a2 = coding[ia + 1];
      const int colour = colour_parity == 0 ? 0 : 1;
      out.put(tables.horizontal);
      out.put_run(a1 - (a0 == 0 ? 1 : a0), colour);
      out.put_run(a2 - a1, 1 - colour);
      a0 = a2;
    }
    if (a0 >= w1) return;
    // After a vertical step to the left of b1, the next b1 can be the element just before
    // this one; no element further back can be.
    if (ib > 2) --ib;
  }
}

}  // namespace ccitt
