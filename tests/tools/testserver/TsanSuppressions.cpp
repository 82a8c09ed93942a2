// Read by the thread sanitizer at start-up when the program is built with it; unused otherwise.
// Debian's compiled cpp-httplib is not instrumented, so the sanitizer cannot see the synchronisation inside it
// and reports its own internal memory traffic between its worker threads. Only calls that the library itself
// makes into intercepted functions are ignored; code of ours that it calls (request handlers) stays checked.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcpp-httplib.so\n"; }
