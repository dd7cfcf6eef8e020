// The font library keeps a cache for the life of the process that the leak
// checker sees as lost once Qt has drawn text; it is none of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// With the Qt plugins loaded, the leak checker's scan of dynamically
// allocated thread-local storage can meet a range that is no memory and
// kill the test program at exit, whatever leaked; without that tracking it
// still scans each thread's own storage and the heap.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
