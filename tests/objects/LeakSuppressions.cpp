// fontconfig keeps a little of what it allocates while parsing its configuration files for
// the whole process; LeakSanitizer reads these suppressions from here when it is built in.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
