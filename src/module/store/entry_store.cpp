/*
 * Packs an entry into one pool block of counts, name ids and texts, and reads it back. Store
 * interns each meta name in the name table, which takes the bytes of new names from the same pool,
 * so the two grow together and are rolled back together.
 */
#include "module/store/entry_store.h"

#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace tessel::internal {

namespace {

// The block keeps sizes in 32 bits; a larger one is refused as a failed allocation, not cut short.
uint32_t CountOf(std::size_t size) {
  if (size > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  return static_cast<uint32_t>(size);
}

}  // namespace

StoredEntry EntryStore::Store(const AppEntryView& entry) {
  using Block = StoredEntry::Block;
  const Block counts{CountOf(entry.meta_list.size()), CountOf(entry.ex_meta_list.size()),
                     CountOf(entry.des.size()), CountOf(entry.name.size()),
                     CountOf(entry.view.size())};
  // Widened before adding, so two large counts cannot wrap.
  const std::size_t ids = std::size_t{counts.meta_count} + counts.ex_count;
  const std::size_t texts = entry.des.size() + entry.name.size() + entry.view.size();
  const Mark mark = Position();
  try {
    // Two meta names, one ex name and 10 bytes of text take 20 + 12 + 10 = 42 bytes. Interning
    // below allocates from the pool too, but chunks never move, so `block` stays valid.
    void* room = pool_.Allocate(sizeof(Block) + ids * sizeof(uint32_t) + texts);
    auto* block = new (room) Block(counts);
    auto* id = reinterpret_cast<uint32_t*>(block + 1);
    for (std::string_view name : entry.meta_list) *id++ = names_.Intern(name, pool_);
    for (std::string_view name : entry.ex_meta_list) *id++ = names_.Intern(name, pool_);
    char* text = reinterpret_cast<char*>(id);
    for (std::string_view part : {entry.des, entry.name, entry.view})
      text = std::uninitialized_copy(part.begin(), part.end(), text);
    StoredEntry stored;
    stored.block_ = block;
    stored.handler_ = entry.handler;
    stored.id_ = entry.id;
    stored.disptype_ = entry.disptype;
    return stored;
  } catch (...) {
    // Interning may fail halfway; this also forgets the names already added for this entry.
    RollBack(mark);
    throw;
  }
}

StoredEntry EntryStore::Store(const AppEntry& entry) {
  return Store(ViewOfEntry(entry).get());
}

AppEntry EntryStore::Load(const StoredEntry& stored) const {
  AppEntry entry;
  entry.meta_list.reserve(stored.MetaIds().size());
  for (uint32_t id : stored.MetaIds()) entry.meta_list.emplace_back(names_.Text(id));
  entry.ex_meta_list.reserve(stored.ExMetaIds().size());
  for (uint32_t id : stored.ExMetaIds()) entry.ex_meta_list.emplace_back(names_.Text(id));
  entry.id = stored.Id();
  entry.des = stored.Des();
  entry.name = stored.Name();
  entry.view = stored.View();
  entry.disptype = stored.DispType();
  entry.handler = stored.Handler();
  return entry;
}

// Name records point into the pool, so they go before their bytes do.
void EntryStore::RollBack(const Mark& mark) noexcept {
  names_.RollBack(mark.names);
  pool_.RollBack(mark.pool);
}

}  // namespace tessel::internal
