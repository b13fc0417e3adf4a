#include "module/registration_block.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "module/module_state.h"

namespace tessel::internal {

namespace {

constexpr uint32_t kActionSlots =
    sizeof(AppRegisterInfo::actions) / sizeof(AppRegisterInfo::actions[0]);

// A block's entry as views of the block's own fields: the registry copies
// them, so registering builds no string of its own.
class BlockEntryView {
 public:
  explicit BlockEntryView(const AppRegisterInfo& info) {
    const uint32_t count = std::min(info.actionCount, kActionSlots);
    for (uint32_t i = 0; i < count; ++i)
      std::construct_at(&actions_[i], FieldText(info.actions[i], sizeof info.actions[i]));
    entry_.meta_list = std::span<const std::string_view>(actions_, count);
    entry_.des = FieldText(info.des, sizeof info.des);
    entry_.disptype = kCodeHandlerType;
    entry_.handler = info.handler;
  }

  const AppEntryView& get() const noexcept { return entry_; }

 private:
  // Only the first actionCount are made: a block has room for 64, and
  // making them all would cost a registration more than reading its names.
  union {
    // A private member, though the union's own members read as public.
    std::string_view actions_[kActionSlots];  // NOLINT(readability-identifier-naming)
  };
  AppEntryView entry_;
};

// Registers the block's entry, whose handler is filed already.
bool RegisterFiled(const AppRegisterInfo& info, AppRegistry& registry) {
  return registry.Register(FieldText(info.group, sizeof info.group),
                           FieldText(info.appKey, sizeof info.appKey), BlockEntryView(info).get());
}

void FileHandler(const AppRegisterInfo& info, HandlerTable& handlers) {
  if (info.handler != nullptr) handlers.File(info.handler);
}

}  // namespace

std::string_view FieldText(const char* field, size_t size) {
  // The search stops at size, so a field with no zero byte is read to its end and no further.
  const void* zero = std::memchr(field, '\0', size);
  return std::string_view(
      field, zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : size);
}

AppEntry EntryFromBlock(const AppRegisterInfo& info) {
  // The view reads the block; the entry owns copies of what it views.
  const BlockEntryView block(info);
  const AppEntryView& view = block.get();
  AppEntry entry;
  entry.meta_list.assign(view.meta_list.begin(), view.meta_list.end());
  entry.des = view.des;
  entry.disptype = view.disptype;
  entry.handler = view.handler;
  return entry;
}

BlockRegistration PrepareBlockRegistration(const AppRegisterInfo& info, HandlerTable& handlers) {
  FileHandler(info, handlers);
  return {FieldText(info.group, sizeof info.group), FieldText(info.appKey, sizeof info.appKey),
          EntryFromBlock(info)};
}

bool RegisterBlock(const AppRegisterInfo& info, HandlerTable& handlers, AppRegistry& registry) {
  FileHandler(info, handlers);
  return RegisterFiled(info, registry);
}

bool RegisterApp(const AppRegisterInfo& info) {
  // The handler is filed before the module state is obtained.
  FileHandler(info, Handlers());
  return RegisterFiled(info, ModuleState::Instance().Registry());
}

}  // namespace tessel::internal
