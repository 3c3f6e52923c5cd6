#include "platform/heif/HevcImageFileReader.h"

namespace zkv::heif {
struct ParsedFile {};
class FileSource {};
} // namespace zkv::heif

using Status = ImageFileReaderInterface::FileReaderException::StatusCode;

namespace {
[[noreturn]] void notYet() {
    throw ImageFileReaderInterface::FileReaderException(Status::Uninitialized, "reader not initialised");
}
} // namespace

HevcImageFileReader::HevcImageFileReader() = default;
HevcImageFileReader::~HevcImageFileReader() = default;

void HevcImageFileReader::initialize(const std::string&) {
    notYet();
}
const FileProperties& HevcImageFileReader::fileProperties() const {
    return properties_;
}
void HevcImageFileReader::itemsOfType(std::uint32_t, const std::string&, IdVector&) const {
    notYet();
}
void HevcImageFileReader::referencesTo(std::uint32_t, std::uint32_t, const std::string&, IdVector&) const {
    notYet();
}
void HevcImageFileReader::itemPayload(std::uint32_t, std::uint32_t, DataVector&) const {
    notYet();
}
GridLayout HevcImageFileReader::gridOf(std::uint32_t, std::uint32_t) const {
    notYet();
}
void HevcImageFileReader::decodableItemData(std::uint32_t, std::uint32_t, std::uint32_t, DataVector&) const {
    notYet();
}
