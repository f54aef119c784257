/*
 * Reads firmware setting items through the ACPI access library. GroupInfoTraverser reads one
 * group's element list into a guarded buffer and steps over it with an ElementCursor.
 * ItemInfoTraverser asks the library for each element's descriptor and passes over refused ones;
 * CreateItem then picks a BiosItem class by the id's kind and loads the descriptor into it. Load
 * copies the descriptor, reads element 0 as the id and hands the cursor to the virtual Parse,
 * which each class extends after the base step. A number item turns an index into an exact decimal
 * of mantissa and exponent, then into a rational, a long double or a text.
 */
#include "plinth/kovra/Source/BiosInterface.h"

#include "formkit/Assert.h"
#include "oc/AcpiLibrary.h"
#include "plinth/kovra/Source/FixedDecimal.h"
#include "plinth/kovra/Source/ItemMessage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace plinth {

namespace {

// Element 0 of an element list of `size` bytes, when it has one.
bool FirstWord(const uint8_t* list, uint32_t size, uint32_t& out) {
  // The cursor is bounded by size. When element 0 exists but its data is not a whole u32 inside
  // the list, this still returns true, with out set to 0.
  const detail::ElementCursor cursor(list, size);
  if (cursor.Remaining() == 0) return false;
  out = cursor.Word();
  return true;
}

// What the library says it wrote into a buffer of AcpiBufferSize bytes; a larger
// figure is no more than the buffer holds.
uint32_t WithinBuffer(uint32_t size) { return std::min(size, AcpiBufferSize); }

int32_t SignExtend24(uint32_t bits) {
  // Moving the low 24 bits to the top and shifting back copies bit 23 into the top byte: 0xFFFFFE
  // gives -2, and 0x000005 gives 5.
  return static_cast<int32_t>((bits & 0xFFFFFFu) << 8) >> 8;
}

int ExponentOf(uint32_t minimum) {
  // The top byte of the minimum, read as a signed byte: 0xFE000064 gives exponent -2 beside the
  // 24-bit mantissa 100.
  return static_cast<int8_t>(static_cast<uint8_t>(minimum >> 24));
}

// The unit of a number item's kind lowers its decimal exponent.
int UnitShift(uint32_t id) {
  // ValueAt subtracts this shift from the exponent, so kind 3 makes a stored value 10^4 times
  // smaller; any kind not listed shifts by 0.
  switch (ItemKind(id)) {
    case 1:
      return 2;
    case 2:
    case 12:
      return 3;
    case 3:
      return 4;
    default:
      return 0;
  }
}

// Trailing decimal zeros; 0 has none.
int TrailingZeros(int32_t value) {
  // Widening to 64 bits lets the magnitude of INT32_MIN be taken without overflow. For example,
  // 1200 gives 2.
  int64_t magnitude = std::abs(static_cast<int64_t>(value));
  int zeros = 0;
  while (magnitude != 0 && magnitude % 10 == 0) {
    magnitude /= 10;
    ++zeros;
  }
  return zeros;
}

long double PowerOfTen(int exponent) {
  long double power = 1.0L;
  // Only a positive exponent multiplies; 0 or a negative one gives 1, so callers pass the
  // magnitude.
  for (int i = 0; i < exponent; ++i) power *= 10.0L;
  return power;
}

bool FitsInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

// ---------------------------------------------------------------------------------

namespace detail {

std::unique_ptr<uint8_t[]> NewListBuffer(uint32_t capacity) {
  // The capacity is widened before the guard bytes are added, so a capacity near the u32 limit
  // cannot wrap. The array form of make_unique zero-fills the whole buffer.
  return std::make_unique<uint8_t[]>(static_cast<size_t>(capacity) + ListGuardBytes);
}

ElementCursor::ElementCursor(const uint8_t* list, uint32_t size)
    : m_begin(reinterpret_cast<uintptr_t>(list)), m_end(m_begin + size) {
  if (list == nullptr) return;
  // The library's count is only an upper bound for the loop below.
  const uint32_t declared = AcpiElementCount(list);
  const void* first = AcpiFirstElement(list);
  // Each element must start inside the list, after the one before it: so the count
  // is bounded by the list's size whatever the library answers.
  const void* element = first;
  uint32_t count = 0;
  while (count < declared && Inside(element, 1)) {
    // Stopping at the declared count here keeps the library from being asked for the element after
    // the last.
    if (++count == declared) break;
    const void* next = AcpiNextElement(element);
    // A next element that does not lie after the current one ends the count. Example: with 5
    // declared and element 3 naming an earlier address as its next, the count is 3.
    if (reinterpret_cast<uintptr_t>(next) <= reinterpret_cast<uintptr_t>(element)) break;
    element = next;
  }
  // A null list returns above with the defaults, so Remaining() is 0 in that case too.
  m_element = count != 0 ? first : nullptr;
  m_remaining = count;
}

bool ElementCursor::Inside(const void* data, uint32_t bytes) const {
  const uintptr_t at = reinterpret_cast<uintptr_t>(data);
  // The difference m_end - at is taken only once at < m_end holds, so it cannot wrap.
  return data != nullptr && at >= m_begin && at < m_end && m_end - at >= bytes;
}

const void* ElementCursor::Data(uint32_t bytes) const {
  if (m_remaining == 0) return nullptr;
  const void* data = AcpiElementData(m_element);
  return Inside(data, bytes) ? data : nullptr;
}

uint32_t ElementCursor::Word() const {
  uint32_t word = 0;
  // memcpy reads data that may not be aligned; the word stays 0 when fewer than 4 bytes lie
  // inside.
  if (const void* data = Data(sizeof word)) std::memcpy(&word, data, sizeof word);
  return word;
}

const char* ElementCursor::Text() const {
  const void* data = Data(1);
  if (data == nullptr) return nullptr;
  // The room counts only list bytes, not the guard bytes, so a text whose NUL is in the guard is
  // rejected.
  const size_t room = m_end - reinterpret_cast<uintptr_t>(data);
  return std::memchr(data, '\0', room) != nullptr ? static_cast<const char*>(data) : nullptr;
}

void ElementCursor::Skip(uint32_t count) {
  for (; count != 0 && m_remaining != 0; --count) {
    --m_remaining;
    // Stepping onto the end sets the element to null instead of asking the library; every earlier
    // step follows the chain the constructor checked.
    m_element = m_remaining != 0 ? AcpiNextElement(m_element) : nullptr;
  }
}

}  // namespace detail

// ---------------------------------------------------------------------------------

GroupInfoTraverser::GroupInfoTraverser(uint32_t group) {
  // The result is dropped: a refused group leaves m_count at 0, so the walk is done at once.
  Open(group);
}

GroupInfoTraverser::~GroupInfoTraverser() {
  Close();
}

bool GroupInfoTraverser::Open(uint32_t group) {
  ZR_ASSERT(!IsOpen());
  m_buffer = detail::NewListBuffer(AcpiBufferSize);
  // The reset comes before the read, so a refused read leaves an open traverser with nothing to
  // walk.
  m_current = detail::ElementCursor();
  m_index = 0;
  m_count = 0;
  // The size goes in as the capacity and comes back as the bytes written, then is clipped to the
  // buffer.
  uint32_t size = AcpiBufferSize;
  if (AcpiReadGroup(group, m_buffer.get(), &size) == 0) return false;
  m_current = detail::ElementCursor(m_buffer.get(), WithinBuffer(size));
  // The count is clamped because the index is an int32_t.
  m_count = static_cast<int32_t>(std::min<uint32_t>(m_current.Remaining(), std::numeric_limits<int32_t>::max()));
  return true;
}

void GroupInfoTraverser::Next() {
  if (m_index < m_count) ++m_index;
  // The cursor moves only while an element remains. With a count of 2, the first Next moves to
  // element 1, and the second only sets the index to 2.
  if (m_index < m_count) m_current.Skip(1);
}

const void* GroupInfoTraverser::CurrentData() const {
  // The library is given back only data of its list; an element whose data lies
  // elsewhere is passed over like one whose descriptor it refuses.
  return IsDone() ? nullptr : m_current.Data(sizeof(uint32_t));
}

void GroupInfoTraverser::Close() {
  // Freeing the buffer makes IsOpen false.
  m_buffer.reset();
  m_current = detail::ElementCursor();
  m_index = 0;
  m_count = 0;
}

// ---------------------------------------------------------------------------------

ItemInfoTraverser::~ItemInfoTraverser() = default;

bool ItemInfoTraverser::Open(uint32_t group) {
  ZR_ASSERT(!IsOpen());
  if (!m_groups.Open(group)) {
    // GroupInfoTraverser::Open leaves itself open on a refusal. Closing here makes this traverser
    // report closed and frees m_info.
    Close();
    return false;
  }
  // Close frees this buffer, so it is allocated again on every Open after a Close.
  if (!m_info) m_info = detail::NewListBuffer(AcpiBufferSize);
  ReadCurrentDescriptor();
  return true;
}

void ItemInfoTraverser::Next() {
  m_groups.Next();
  ReadCurrentDescriptor();
}

void ItemInfoTraverser::ReadCurrentDescriptor() {
  // Passing over a refused descriptor (as ItemExists does) keeps the walk from
  // reporting the previous item a second time under the refused element.
  for (; !m_groups.IsDone(); m_groups.Next()) {
    const void* data = m_groups.CurrentData();
    // The size is reset on every pass because the library overwrites it.
    uint32_t size = AcpiBufferSize;
    uint32_t id = 0;
    if (data != nullptr && AcpiReadItemInfo(data, m_info.get(), &size) != 0 &&
        FirstWord(m_info.get(), WithinBuffer(size), id)) {
      // CreateItem hands this clipped size to Load.
      m_infoSize = WithinBuffer(size);
      m_currentId = id;
      return;
    }
  }
  // Once the walk is done, the id and size read 0.
  m_infoSize = 0;
  m_currentId = 0;
}

std::unique_ptr<BiosItem> ItemInfoTraverser::CreateItem() const {
  ZR_ASSERT(!IsDone());
  std::unique_ptr<BiosItem> item;
  // Every kind other than 7 and 8, including 0, gives a number item.
  switch (ItemKind(m_currentId)) {
    case StringItemKind:
      item = std::make_unique<BiosStringItem>();
      break;
    case OnOffItemKind:
      item = std::make_unique<BiosBooleanItem>();
      break;
    default:
      item = std::make_unique<BiosNumberItem>();
      break;
  }
  // The result of Load is dropped, so an item whose descriptor does not parse is still returned.
  item->Load(m_info.get(), m_infoSize);
  return item;
}

void ItemInfoTraverser::Close() {
  m_groups.Close();
  m_info.reset();
  m_infoSize = 0;
  m_currentId = 0;
}

// ---------------------------------------------------------------------------------

BiosItem::~BiosItem() = default;

uint32_t BiosItem::IndexCount() const {
  // BiosBooleanItem does not override this, so on/off items report 0.
  return 0;
}

uint32_t BiosItem::InfoWord() const {
  if (!m_data) return 0;
  detail::ElementCursor cursor(m_data.get(), m_size);
  // Skipping 3 from element 0 lands on element 3. With fewer than 4 elements, Remaining() is 0 and
  // Word gives 0.
  cursor.Skip(3);
  return cursor.Word();
}

bool BiosItem::IsSubkind8() const {
  return ItemSubkind(m_id) == 8;
}

void BiosItem::IndexToRational(uint32_t, int32_t&, int32_t&) const {
  ShowUnsupported("IndexToRational");
}

long double BiosItem::IndexToValue(uint32_t) const {
  ShowUnsupported("IndexToValue");
  return 0;
}

std::string BiosItem::IndexToString(uint32_t) const {
  ShowUnsupported("IndexToString");
  return std::string();
}

bool BiosItem::Load(const uint8_t* descriptor, uint32_t size) {
  ZR_ASSERT(m_data == nullptr);
  // The copy gets its own guard bytes so cursors over it stay inside owned memory; a size of 0
  // still allocates them.
  m_data = detail::NewListBuffer(size);
  m_size = size;
  if (size != 0) std::memcpy(m_data.get(), descriptor, size);
  detail::ElementCursor cursor(m_data.get(), m_size);
  // The id and elements 1 and 2 must exist; otherwise m_id stays 0 and Parse is not called.
  if (cursor.Remaining() < 3) return false;
  m_id = cursor.Word();
  // Parse starts with the cursor on element 1.
  cursor.Skip(1);
  return Parse(cursor);
}

bool BiosItem::ReadIndex(uint32_t& out) const {
  return ReadItemValue(m_id, out);
}

bool BiosItem::ReadValue(double& out) const {
  uint32_t index = 0;
  if (!ReadIndex(index)) return false;
  // For a kind without IndexToValue, the base shows its message and gives 0, and this still
  // returns true.
  out = static_cast<double>(IndexToValue(index));
  return true;
}

bool BiosItem::Parse(detail::ElementCursor& cursor) {
  // Every derived Parse therefore starts at element 3.
  cursor.Skip(2);
  return true;
}

void BiosItem::ShowUnsupported(const char* conversion) const {
  char text[96];
  // snprintf cuts the text to fit the 96-byte buffer.
  std::snprintf(text, sizeof text, "Item[%x] does not supports %s", static_cast<unsigned>(m_id), conversion);
  ShowItemMessage(text, "BiosItem");
}

// ---------------------------------------------------------------------------------

bool BiosNumberItem::Parse(detail::ElementCursor& cursor) {
  if (!BiosItem::Parse(cursor)) return false;
  // Elements 3 to 6 must exist: the info word, minimum, step and value count.
  if (cursor.Remaining() < 4) return false;
  cursor.Skip(1);  // the info word
  m_minimum = cursor.Word();
  cursor.Skip(1);
  m_step = cursor.Word();
  cursor.Skip(1);
  m_valueCount = cursor.Word();
  cursor.Skip(1);
  // The cursor is now on element 7; a descriptor that ends after element 6 has no extra strings.
  if (cursor.Remaining() == 0) return true;

  // The extra strings: their count, then at least that many texts.
  if (cursor.Remaining() < 2) return false;
  const uint32_t extra = cursor.Word();
  // The Remaining() check above keeps this subtraction from wrapping. For example, 4 remaining
  // elements allow up to 3 texts after the count.
  if (extra == 0 || cursor.Remaining() - 1 < extra) return false;
  cursor.Skip(1);
  for (uint32_t i = 0; i < extra; ++i) {
    // A text with no NUL inside the list is kept as null; IndexToString turns it into an empty
    // text.
    m_exStrs.push_back(cursor.Text());
    cursor.Skip(1);
  }
  // The total includes the extras, so indices 0 to extra-1 are texts and the numeric values
  // follow.
  m_valueCount += extra;
  return true;
}

BiosNumberItem::Decimal BiosNumberItem::ValueAt(uint32_t index) const {
  // The position among the numeric values; an extra string's index gives a negative one.
  const int32_t k = static_cast<int32_t>(index - ExtraCount());
  const int64_t minimum = SignExtend24(m_minimum);
  const int64_t step = SignExtend24(m_step);
  // Example: minimum 0xFE000064, step 25, kind 0 and 1 extra; index 3 gives k = 2, mantissa 100 +
  // 50 = 150 and exponent -2, which is 1.50.
  return Decimal{minimum + static_cast<int64_t>(k) * step, ExponentOf(m_minimum) - UnitShift(Id())};
}

void BiosNumberItem::IndexToRational(uint32_t index, int32_t& numerator, int32_t& denominator) const {
  if (index < ExtraCount()) ShowItemMessage("Can not convert extra string to value", "IndexToRational Fail");
  const Decimal value = ValueAt(index);
  int64_t top = value.mantissa;
  int exponent = value.exponent;
  // A positive exponent is folded into the numerator: mantissa 5 with exponent 2 becomes 500 over
  // 1.
  for (; exponent > 0 && FitsInt32(top); --exponent) top *= 10;
  // The plain fraction (10 over 10 stays so); common factors of ten are cancelled
  // only where 32 bits would not hold it otherwise.
  while (exponent < 0 && (exponent < -9 || !FitsInt32(top)) && top % 10 == 0) {
    top /= 10;
    ++exponent;
  }
  // A value that 32 bits cannot hold as a fraction gives no result.
  if (exponent > 0 || exponent < -9 || !FitsInt32(top)) return;
  int32_t bottom = 1;
  // Exponent -9 gives 10^9, the largest power of ten an int32_t holds.
  for (int i = exponent; i < 0; ++i) bottom *= 10;
  numerator = static_cast<int32_t>(top);
  denominator = bottom;
}

long double BiosNumberItem::IndexToValue(uint32_t index) const {
  if (index < ExtraCount()) ShowItemMessage("Can not convert extra string to value", "IndexToValue Fail");
  const Decimal value = ValueAt(index);
  const long double mantissa = static_cast<long double>(value.mantissa);
  // For 150 with exponent -2, this gives 150 / 100 = 1.5.
  return value.exponent >= 0 ? mantissa * PowerOfTen(value.exponent) : mantissa / PowerOfTen(-value.exponent);
}

std::string BiosNumberItem::IndexToString(uint32_t index) const {
  if (index < ExtraCount()) return m_exStrs[index] != nullptr ? std::string(m_exStrs[index]) : std::string();
  const Decimal value = ValueAt(index);
  // The unit's decimals, plus one per step of the exponent either way, less the
  // zeros that every value of the item ends in.
  int decimals = std::abs(ExponentOf(m_minimum)) + UnitShift(Id());
  const int zeros = std::min(TrailingZeros(SignExtend24(m_minimum)), TrailingZeros(SignExtend24(m_step)));
  // With minimum 100 at exponent -2 and step 25, decimals stay 2 and give "1.50"; with step 50 the
  // shared trailing zero leaves 1 decimal and gives "1.5".
  decimals = zeros < decimals ? decimals - zeros : 0;
  return FormatFixedDigits(ToFixedDigits(value.mantissa, value.exponent, decimals), decimals);
}

// ---------------------------------------------------------------------------------

bool BiosStringItem::Parse(detail::ElementCursor& cursor) {
  if (!BiosItem::Parse(cursor)) return false;
  // Elements 3 and 4 hold the info word and the text count, and at least one text must follow.
  if (cursor.Remaining() < 3) return false;
  cursor.Skip(1);  // the info word
  const uint32_t count = cursor.Word();
  cursor.Skip(1);
  // A count of 0, or one larger than the elements left, keeps no texts, so IndexCount is 0.
  if (count == 0 || cursor.Remaining() < count) return false;
  for (uint32_t i = 0; i < count; ++i) {
    // A text with no NUL inside the list is kept as null.
    m_strs.push_back(cursor.Text());
    cursor.Skip(1);
  }
  return true;
}

std::string BiosStringItem::IndexToString(uint32_t index) const {
  ZR_ASSERT(index < m_strs.size());
  // A null text gives an empty string.
  return m_strs[index] != nullptr ? std::string(m_strs[index]) : std::string();
}

// ---------------------------------------------------------------------------------

bool BiosBooleanItem::Parse(detail::ElementCursor& cursor) {
  if (!BiosItem::Parse(cursor)) return false;
  // An on/off item only needs element 3, the info word.
  return cursor.Remaining() >= 1;
}

// ---------------------------------------------------------------------------------

bool ItemExists(uint32_t id) {
  // The constructor opens the id's group; a refused group makes the loop run zero times.
  GroupInfoTraverser groups(ItemGroup(id));
  // This descriptor buffer is local, so ItemExists shares no state with any traverser.
  const auto info = detail::NewListBuffer(AcpiBufferSize);
  for (; !groups.IsDone(); groups.Next()) {
    const void* data = groups.CurrentData();
    uint32_t size = AcpiBufferSize;
    uint32_t first = 0;
    if (data != nullptr && AcpiReadItemInfo(data, info.get(), &size) != 0 &&
        FirstWord(info.get(), WithinBuffer(size), first) && first == id) {
      return true;
    }
  }
  return false;
}

bool ReadItemValue(uint32_t id, uint32_t& out) {
  uint32_t value = 0;
  // Only bit 0 of the library's result signals success.
  if ((AcpiReadItem(id, &value) & 1) == 0) return false;
  out = value;
  return true;
}

bool WriteItemValue(uint32_t id, uint32_t value) {
  // As with reads, only bit 0 of the result counts as success.
  return (AcpiWriteItem(id, value, 1) & 1) != 0;
}

}  // namespace plinth
