// Clang's thread-safety analysis: what a lock protects and what a function
// requires, written where the compiler checks it (-Wthread-safety). Other
// compilers see nothing.

#ifndef TESSEL_SRC_PORT_THREAD_ANNOTATIONS_H_
#define TESSEL_SRC_PORT_THREAD_ANNOTATIONS_H_

#if defined(__clang__)
#define TESSEL_THREAD_ANNOTATION(x) __attribute__((x))
#else
// Expands to nothing and drops its argument, so other compilers never look up the names written
// inside an annotation.
#define TESSEL_THREAD_ANNOTATION(x)
#endif

#define TESSEL_CAPABILITY(name) TESSEL_THREAD_ANNOTATION(capability(name))
#define TESSEL_SCOPED_CAPABILITY TESSEL_THREAD_ANNOTATION(scoped_lockable)
#define TESSEL_GUARDED_BY(lock) TESSEL_THREAD_ANNOTATION(guarded_by(lock))
// Covers the data a pointer member points to, where TESSEL_GUARDED_BY covers the member itself; a
// pointer may need both.
#define TESSEL_PT_GUARDED_BY(lock) TESSEL_THREAD_ANNOTATION(pt_guarded_by(lock))
#define TESSEL_REQUIRES(...) TESSEL_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define TESSEL_ACQUIRE(...) TESSEL_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
// With no argument it means the object itself, or, on the destructor of a scoped class, whatever
// that scope holds, shared or exclusive. That is why ReaderLock's destructor uses this form.
#define TESSEL_RELEASE(...) TESSEL_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TESSEL_ACQUIRE_SHARED(...) TESSEL_THREAD_ANNOTATION(acquire_shared_capability(__VA_ARGS__))
#define TESSEL_RELEASE_SHARED(...) TESSEL_THREAD_ANNOTATION(release_shared_capability(__VA_ARGS__))
#define TESSEL_REQUIRES_SHARED(...) \
  TESSEL_THREAD_ANNOTATION(requires_shared_capability(__VA_ARGS__))
#define TESSEL_EXCLUDES(...) TESSEL_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// Makes the analysis take the lock as held from the call onward; no lock is taken.
#define TESSEL_ASSERT_CAPABILITY(x) TESSEL_THREAD_ANNOTATION(assert_capability(x))
#define TESSEL_RETURN_CAPABILITY(x) TESSEL_THREAD_ANNOTATION(lock_returned(x))
#define TESSEL_NO_THREAD_SAFETY_ANALYSIS TESSEL_THREAD_ANNOTATION(no_thread_safety_analysis)

#endif  // TESSEL_SRC_PORT_THREAD_ANNOTATIONS_H_
