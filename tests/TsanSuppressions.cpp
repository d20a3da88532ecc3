// Read by ThreadSanitizer when the tests are built with it; an unused function otherwise.
//
// The local test servers run on the prebuilt cpp-httplib library. Its own hand-offs between its
// threads go through atomics compiled into that library, which ThreadSanitizer cannot see, so the
// library's copies of its own buffers read as races. Only reports raised inside that library are
// dropped: our handlers and everything of the game stay checked.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcpp-httplib.so\n"; }
