// Export macros of the platform's four shared libraries.
//
// Each library builds with hidden visibility and marks its API with its own
// macro, so that one library's export is another one's import on Windows.
// The build of a library defines <NAME>_BUILDING (for example ZYUTIL_BUILDING).

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_EXPORT_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_EXPORT_H_

#if defined(_WIN32)
#define NIMBO_DLL_EXPORT __declspec(dllexport)
#define NIMBO_DLL_IMPORT __declspec(dllimport)
#else
#define NIMBO_DLL_EXPORT __attribute__((visibility("default")))
#define NIMBO_DLL_IMPORT __attribute__((visibility("default")))
#endif

#if defined(ZYUTIL_BUILDING)
#define ZYUTIL_API NIMBO_DLL_EXPORT
#else
#define ZYUTIL_API NIMBO_DLL_IMPORT
#endif

#if defined(VRKXML_BUILDING)
#define VRKXML_API NIMBO_DLL_EXPORT
#else
#define VRKXML_API NIMBO_DLL_IMPORT
#endif

#if defined(ZYURL_BUILDING)
#define ZYURL_API NIMBO_DLL_EXPORT
#else
#define ZYURL_API NIMBO_DLL_IMPORT
#endif

#if defined(ZYRENDER_BUILDING)
#define ZYRENDER_API NIMBO_DLL_EXPORT
#else
#define ZYRENDER_API NIMBO_DLL_IMPORT
#endif

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_EXPORT_H_
