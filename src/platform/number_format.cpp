#include "platform/number_format.h"

namespace kestora {

IntText IntToText(std::int16_t) { return {}; }
RealText RealToText(double, int, int) { return {}; }

}  // namespace kestora
