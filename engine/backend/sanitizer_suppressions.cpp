// Leak-checker suppressions for the libraries under the backend, used by checked builds only.
// One list for the whole program: add a line here (with its reason) rather than a second list.

#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return
      // Once SDL has talked to the session bus, libdbus keeps a block for the life of the
      // process; only dbus_shutdown frees it, and SDL does not call that.
      "leak:libdbus-1.so\n";
}
#endif
