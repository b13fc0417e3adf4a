// Work that must run when the library is unloaded (dlclose or process exit;
// process detach on Windows).

#ifndef TESSEL_SRC_PORT_UNLOAD_H_
#define TESSEL_SRC_PORT_UNLOAD_H_

namespace tessel::port {

// A static object of the library whose destruction at unload runs `fn`.
// Static objects of one file are destroyed in the reverse order of their
// definition, so an AtUnload defined after the objects that `fn` still needs
// runs before they go. The runtime ties static destructors to the library
// that defines them, so they run at dlclose, not only at process exit.
class AtUnload {
 public:
  explicit constexpr AtUnload(void (*fn)() noexcept) : fn_(fn) {}
  AtUnload(const AtUnload&) = delete;
  AtUnload& operator=(const AtUnload&) = delete;
  ~AtUnload() { fn_(); }

 private:
  void (*fn_)() noexcept;
};

}  // namespace tessel::port

#endif  // TESSEL_SRC_PORT_UNLOAD_H_
