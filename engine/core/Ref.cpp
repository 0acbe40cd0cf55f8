/*
 * Supplies readable type names and the fatal error for dereferencing an empty Ref.
 */
#include "engine/core/Ref.h"

#include <cstdlib>
#include <cxxabi.h>

#include "engine/platform/Log.h"

namespace velmoro {

std::string Demangle(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // A name that cannot be demangled is used as it stands.
    std::string s = (status == 0 && d) ? d : mangled;
    // The demangler allocates with malloc, hence free; on failure d is null, which free accepts.
    std::free(d);
    for (const char* prefix : {"velmoro::"}) {
        for (size_t p; (p = s.find(prefix)) != std::string::npos;) s.erase(p, std::char_traits<char>::length(prefix));
    }
    return s;
}

void RefFailure(const char* mangledType) {
    Log::Error("Ref<" + Demangle(mangledType) +
               ">: used after its object was destroyed (or never set); test the Ref before using it");
    std::abort();
}

} // namespace velmoro
