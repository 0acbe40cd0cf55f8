#pragma once
// Whether the simulated SDKs answer on worker threads, as the real ones do. A build without
// threads (the browser's) has none: each simulation then runs its worker's jobs on the main
// thread, in the same order, so a run plays the same either way. Tests turn it off to check that.
namespace velmoro {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kBuildHasThreads = false;
#else
inline constexpr bool kBuildHasThreads = true;
#endif

inline bool& SdkWorkerThreadsFlag() {
    static bool on = kBuildHasThreads;
    return on;
}
// Read when a simulation is made; never true in a build without threads
inline bool SdkWorkerThreads() { return kBuildHasThreads && SdkWorkerThreadsFlag(); }
inline void SetSdkWorkerThreads(bool on) { SdkWorkerThreadsFlag() = on; }

} // namespace velmoro
