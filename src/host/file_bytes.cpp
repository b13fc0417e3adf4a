#include "host/file_bytes.h"

#include <string>

#include "nimbo/zy_convert.h"
#include "nimbo/zy_fs.h"

namespace tessel::internal {

FileBytes::FileBytes(std::string_view path) {
  CZyStringW wide_path = Util::Convert::Utf8ToWS(std::string(path).c_str(), -1);
  ZyRef<IZyFile> file;
  FS::CreateFileW(wide_path, ZY_FILE_OPEN_READ, file.Out());
  if (!file) return;
  opened_ = true;
  file->ReadAll(buffer_.Out());
  file->Close();
  if (buffer_) {
    buffer_->GetBuffer(&data_);
    buffer_->GetLength(&size_);
  }
}

}  // namespace tessel::internal
