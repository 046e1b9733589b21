#pragma once
// Hand-overs ThreadSanitizer cannot see. Qt's queued signals and posted events cross threads through
// Qt's own futex-based locks, which are not instrumented, so the order between the writes before the
// hand-over and the reads after it is invisible to the sanitizer. The sending side marks the object with
// tsanHandOver, the receiving side with tsanTakeOver; outside ThreadSanitizer builds both do nothing.
#if defined(__SANITIZE_THREAD__)
#define PALVEK_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PALVEK_TSAN 1
#endif
#endif

#ifdef PALVEK_TSAN
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
inline void tsanHandOver(const void* object)
{
    __tsan_release(const_cast<void*>(object));
}
inline void tsanTakeOver(const void* object)
{
    __tsan_acquire(const_cast<void*>(object));
}
#else
inline void tsanHandOver(const void*) { }
inline void tsanTakeOver(const void*) { }
#endif
