#include "util/file_objects.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "util/config_file_record.h"
#include "util/file_activity.h"
#include "util/ref_counted.h"

namespace nimbo::internal {
namespace {

// A file's bytes are read into the vector as it grows: growing it leaves
// them as they are instead of zeroing them first.
// The names below are the allocator interface's own.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {                             // NOLINT(readability-identifier-naming)
    using other = UninitializedAllocator<U>;  // NOLINT(readability-identifier-naming)
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  // Only default construction is left out; copies are made as usual.
  template <typename U>
  void construct(U* at) noexcept {  // NOLINT(readability-identifier-naming)
    ::new (static_cast<void*>(at)) U;
  }
};
using ReadBytes = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

class Buffer final : public RefCounted<Buffer, IZyBuffer> {
 public:
  Buffer(ReadBytes bytes, std::uint64_t activity) : bytes_(std::move(bytes)), activity_(activity) {}
  ~Buffer() { ForgetFileContent(activity_, Bytes()); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  ZyResult QueryInterface(const ZyGuid& iid, void** out) override {
    if (out == nullptr) return ZY_E_POINTER;
    if (iid == IID_IZyUnknown || iid == IID_IZyBuffer) return Give<IZyBuffer>(this, out);
    return ZY_E_NOINTERFACE;
  }

  ZyResult GetBuffer(const std::uint8_t** bytes) override {
    if (bytes == nullptr) return ZY_E_POINTER;
    *bytes = Bytes();
    return ZY_OK;
  }

  ZyResult GetLength(std::uint32_t* length) override {
    if (length == nullptr) return ZY_E_POINTER;
    *length = static_cast<std::uint32_t>(bytes_.size());
    return ZY_OK;
  }

  // Never null, and while the buffer lives no other buffer's, empty or not:
  // the configuration's parse is known by it.
  const std::uint8_t* Bytes() const { return bytes_.empty() ? &no_bytes_ : bytes_.data(); }

 private:
  const ReadBytes bytes_;
  const std::uint64_t activity_;  // the file open it was read under
  const std::uint8_t no_bytes_ = 0;
};

class File final : public RefCounted<File, IZyFile> {
 public:
  File(std::ifstream stream, std::uint64_t activity)
      : stream_(std::move(stream)), activity_(activity) {}

  ZyResult QueryInterface(const ZyGuid& iid, void** out) override {
    if (out == nullptr) return ZY_E_POINTER;
    if (iid == IID_IZyUnknown || iid == IID_IZyFile) return Give<IZyFile>(this, out);
    return ZY_E_NOINTERFACE;
  }

  ZyResult Close() override {
    if (!stream_.is_open()) return ZY_E_FAIL;
    stream_.close();
    return ZY_OK;
  }

  ZyResult ReadAll(IZyBuffer** buffer) override {
    if (buffer == nullptr) return ZY_E_POINTER;
    if (!stream_.is_open()) return ZY_E_FAIL;
    stream_.clear();
    constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();
    static_assert(kMaxBytes == control::kMaxConfigFileBytes);
    ReadBytes bytes;
    // Read in place at the length the file has now, so that the content is
    // never copied while it grows; what a growing file adds meanwhile comes
    // after, in chunks.
    stream_.seekg(0, std::ios::end);
    const std::streamoff expected = stream_.tellg();
    stream_.seekg(0);
    // A length past what the object reports is refused before it is read.
    if (expected > 0 && static_cast<std::uint64_t>(expected) > kMaxBytes) {
      RecordFileTooLong(activity_);
      return ZY_E_FAIL;
    }
    // One read takes at most what a std::streamsize counts (2 GiB - 1 in a
    // 32-bit build); a longer file is read in chunks below.
    if (expected > 0 && expected <= std::streamoff{std::numeric_limits<std::streamsize>::max()}) {
      bytes.resize(static_cast<std::size_t>(expected));
      stream_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(expected));
      bytes.resize(static_cast<std::size_t>(stream_.gcount()));
    }
    char chunk[16384];
    while (stream_) {
      stream_.read(chunk, sizeof chunk);
      const auto got = static_cast<std::size_t>(stream_.gcount());
      if (got > kMaxBytes - bytes.size()) {  // it grew past the bound while read
        RecordFileTooLong(activity_);
        return ZY_E_FAIL;
      }
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (stream_.bad()) return ZY_E_FAIL;
    const std::size_t length = bytes.size();
    auto* read = new Buffer(std::move(bytes), activity_);
    *buffer = read;
    MarkFileRead(activity_);
    RecordFileContent(activity_, read->Bytes(), length);
    return ZY_OK;
  }

 private:
  std::ifstream stream_;
  const std::uint64_t activity_;
};

}  // namespace

IZyFile* OpenFileObject(const std::filesystem::path& path, std::uint64_t activity) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  std::ifstream stream(path, std::ios::in | std::ios::binary);
  if (!stream.is_open()) return nullptr;
  return new File(std::move(stream), activity);
}

}  // namespace nimbo::internal
