#pragma once
#include <string_view>

namespace velmoro {

// The deepest nesting of arrays and objects in JSON text, strings skipped, counted without
// parsing; stops counting once it passes `limit`. Text from outside (a save, a recording) is
// measured with it before it is parsed, so no hand-made file can exhaust the stack
int JsonDepth(std::string_view text, int limit);

} // namespace velmoro
