// One app to register, as texts that someone else owns: what the registry
// copies an entry from, so that a caller holding the texts already (the
// configuration loader, over the platform's tree) builds no strings for it.

#ifndef TESSEL_SRC_MODULE_ENTRY_APP_ENTRY_VIEW_H_
#define TESSEL_SRC_MODULE_ENTRY_APP_ENTRY_VIEW_H_

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "module/entry/app_entry.h"
#include "tessel/tessel.h"

namespace tessel::internal {

// The fields of an AppEntry; every text must outlive the call it is passed to.
struct AppEntryView {
  std::span<const std::string_view> meta_list;
  std::span<const std::string_view> ex_meta_list;
  int32_t id = 0;
  std::string_view des;
  std::string_view name;
  std::string_view view;
  int32_t disptype = 0;
  AppHandler handler = nullptr;
};

// The view of an AppEntry, with the lists of name views it points into: how
// a registration of an owned entry takes the same path as a viewed one.
// Valid while `entry` lives unchanged; throws std::bad_alloc.
class ViewOfEntry {
 public:
  explicit ViewOfEntry(const AppEntry& entry)
      : meta_(entry.meta_list.begin(), entry.meta_list.end()),
        ex_meta_(entry.ex_meta_list.begin(), entry.ex_meta_list.end()),
        view_{meta_,      ex_meta_,   entry.id,       entry.des,
              entry.name, entry.view, entry.disptype, entry.handler} {}
  ViewOfEntry(const ViewOfEntry&) = delete;
  ViewOfEntry& operator=(const ViewOfEntry&) = delete;

  const AppEntryView& get() const noexcept { return view_; }

 private:
  std::vector<std::string_view> meta_;
  std::vector<std::string_view> ex_meta_;
  AppEntryView view_;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_ENTRY_APP_ENTRY_VIEW_H_
