#pragma once
// ZKV_UNDER_ASAN is 1 in a build with AddressSanitizer, whose shadow memory makes tests that exhaust
// the address space meaningless.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZKV_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZKV_UNDER_ASAN 1
#endif
