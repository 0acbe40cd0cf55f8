/*
 * Counts the journal entries that equal a given text exactly, zero if none.
 */
#include "tests/support/Probe.h"

#include <algorithm>

namespace velmoro::test {
int CountOf(const std::vector<std::string>& journal, const std::string& entry) {
    return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}
} // namespace velmoro::test
