// The firmware element-list and descriptor reader: a group walked item by item, the
// item looked up by group and element, the existence of an id, and every descriptor
// loaded on its own as each kind of item, all through a library whose lists and sizes
// come from the input (HostileAcpiLibrary.h). Then the items' conversions, as the
// engines and the configuration use them. Nothing may read outside the lists, break
// a precondition or walk without end.
#include "Finding.h"
#include "HostileAcpiLibrary.h"

#include "oc/AcpiLibrary.h"
#include "oc/FirmwareItemLookup.h"
#include "plinth/kovra/Source/BiosInterface.h"

#include <memory>

using namespace plinth;

namespace {

constexpr uint32_t Group = 3;
constexpr uint32_t FrequencyElement = 0x11;
// No list in a buffer of AcpiBufferSize bytes has more elements than bytes.
constexpr uint32_t MostElements = AcpiBufferSize;

void Exercise(const BiosItem& item) {
  const uint32_t count = item.IndexCount();
  item.InfoWord();
  item.IsSubkind8();
  uint32_t index = 0;
  if (item.ReadIndex(index)) {
    double value = 0;
    item.ReadValue(value);
  }
  if (dynamic_cast<const BiosStringItem*>(&item) != nullptr) {
    // Only texts that are there are counted.
    FUZZ_CHECK(count <= MostElements);
    for (uint32_t i = 0; i < count; ++i) item.IndexToString(i);
    return;
  }
  if (dynamic_cast<const BiosNumberItem*>(&item) != nullptr) {
    // Any index converts, within the item's values or not.
    for (uint32_t i : {0u, 1u, 2u, count - 1, count, count + 5, index, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
      item.IndexToString(i);
      item.IndexToValue(i);
      int32_t numerator = 0, denominator = 1;
      item.IndexToRational(i, numerator, denominator);
    }
    return;
  }
  item.IndexToString(0);
  item.IndexToValue(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::HostileAcpiLibrary library(data, size);

  ItemInfoTraverser walk;
  if (walk.Open(Group)) {
    uint32_t seen = 0;
    for (; !walk.IsDone(); walk.Next()) {
      FUZZ_CHECK(++seen <= MostElements);
      walk.CurrentId();
      Exercise(*walk.CreateItem());
    }
  }
  if (const std::unique_ptr<BiosItem> frequency = FindFirmwareItem(Group, FrequencyElement)) Exercise(*frequency);
  ItemExists(Group << 24 | FrequencyElement);

  for (const std::vector<uint8_t>& descriptor : library.Descriptors()) {
    const auto size32 = static_cast<uint32_t>(descriptor.size());
    BiosNumberItem number;
    number.Load(descriptor.data(), size32);
    Exercise(number);
    BiosStringItem text;
    text.Load(descriptor.data(), size32);
    Exercise(text);
    BiosBooleanItem onOff;
    onOff.Load(descriptor.data(), size32);
    Exercise(onOff);
  }
  return 0;
}
