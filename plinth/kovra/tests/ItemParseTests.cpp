// Item descriptors that parse and descriptors that don't, made with the board's raw
// form, which gives the elements exactly as written.
#include "oc/AcpiLibrary.h"
#include "plinth/kovra/Source/BiosInterface.h"
#include "plinth/kovra/tests/TestBoard.h"
#include "tests/support/MessageBoxWatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The class an item must have; NewItem and IsOfClass map each value to its BiosItem type, with
// Number as the fallback.
enum class ItemClass { Number, String, OnOff };

// One board item and what Load must give: parses is its result, and indexCount and loadedId are
// IndexCount and Id afterwards, checked even when Load fails.
struct ParseCase {
  const char* name;
  uint32_t id;
  const char* descriptor;  // the board's item line after the id
  ItemClass itemClass;
  bool parses;
  uint32_t indexCount;
  uint32_t loadedId;
};

// Raw number descriptors here run id, three words, minimum, step and value count, then an extra
// count and its texts. IndexCount is values plus extras, so count=5 with two extras gives 7. A
// number failing on its extras keeps its 5 values, and one that is an element short of seven keeps
// 0. Only the two-element case loses its id. Bits 16-19 of the id are 8 for strings and 7 for
// on/off.
const ParseCase ParseCases[] = {
    {"number of exactly seven elements", 0x21000001,
     "raw u32=0x21000001 u32=0 u32=0 u32=0 u32=10000 u32=1 u32=5", ItemClass::Number, true, 5, 0x21000001},
    {"number with extra strings", 0x21000002, "number min=10000 step=1 count=5 extra=\"Auto\" extra=\"Off\"",
     ItemClass::Number, true, 7, 0x21000002},
    {"number with an extra count but no strings", 0x21000003,
     "raw u32=0x21000003 u32=0 u32=0 u32=0 u32=10000 u32=1 u32=5 u32=1", ItemClass::Number, false, 5,
     0x21000003},
    {"number with an extra count of zero", 0x21000004,
     "raw u32=0x21000004 u32=0 u32=0 u32=0 u32=10000 u32=1 u32=5 u32=0 text=\"Auto\"", ItemClass::Number, false,
     5, 0x21000004},
    {"number with fewer extra strings than counted", 0x21000005,
     "raw u32=0x21000005 u32=0 u32=0 u32=0 u32=10000 u32=1 u32=5 u32=2 text=\"Auto\"", ItemClass::Number, false,
     5, 0x21000005},
    {"number one element short", 0x21000006, "raw u32=0x21000006 u32=0 u32=0 u32=0 u32=10000 u32=1",
     ItemClass::Number, false, 0, 0x21000006},
    {"string item", 0x21080007, "string text=\"Gaming\" text=\"Balanced\" text=\"Silent\"", ItemClass::String, true,
     3, 0x21080007},
    {"string item counting no strings", 0x21080008, "string", ItemClass::String, false, 0, 0x21080008},
    {"string item counting zero strings before a string", 0x2108000E,
     "raw u32=0x2108000E u32=0 u32=0 u32=0 u32=0 text=\"x\"", ItemClass::String, false, 0, 0x2108000E},
    {"string item with fewer strings than counted", 0x21080009,
     "raw u32=0x21080009 u32=0 u32=0 u32=0 u32=3 text=\"a\" text=\"b\"", ItemClass::String, false, 0, 0x21080009},
    {"string item without its first string", 0x2108000A, "raw u32=0x2108000A u32=0 u32=0 u32=0 u32=1",
     ItemClass::String, false, 0, 0x2108000A},
    {"on/off item", 0x2107000B, "onoff info=3", ItemClass::OnOff, true, 0, 0x2107000B},
    {"on/off item without its info word", 0x2107000C, "raw u32=0x2107000C u32=0 u32=0", ItemClass::OnOff, false, 0,
     0x2107000C},
    {"two elements only", 0x2100000D, "raw u32=0x2100000D u32=0", ItemClass::Number, false, 0, 0},
};

// Finds a case by its exact name; an unknown name throws, so a misspelt name fails the test
// instead of testing another case.
const ParseCase& CaseNamed(const std::string& name) {
  for (const ParseCase& c : ParseCases) {
    if (name == c.name) return c;
  }
  throw std::logic_error("no parse case " + name);
}

// Board text for group 0x21 with one line per case, such as "item 0x21000001 raw u32=0x21000001
// ...": the id in hex, then the descriptor as written.
std::string BoardOf(const ParseCase* cases, size_t count) {
  std::ostringstream text;
  text << "group 0x21\n";
  for (size_t i = 0; i < count; ++i) text << "item 0x" << std::hex << cases[i].id << " " << cases[i].descriptor << "\n";
  return text.str();
}

// The descriptor the library gives for the item `id`, as bytes.
std::vector<uint8_t> DescriptorOf(uint32_t id) {
  // Walks the group that ItemGroup gives for the id, reading each entry's descriptor into a buffer
  // of the library's size.
  plinth::GroupInfoTraverser group(plinth::ItemGroup(id));
  std::vector<uint8_t> buffer(AcpiBufferSize);
  for (; !group.IsDone(); group.Next()) {
    // Reset on each pass: it goes in as the buffer's room, and after the read the copy below takes
    // it as the descriptor's length.
    uint32_t size = AcpiBufferSize;
    if (AcpiReadItemInfo(group.CurrentData(), buffer.data(), &size) == 0) continue;
    uint32_t first = 0;
    // The first element's payload is the id; memcpy reads it without relying on the payload's
    // alignment.
    std::memcpy(&first, AcpiElementData(AcpiFirstElement(buffer.data())), sizeof first);
    if (first == id) return std::vector<uint8_t>(buffer.begin(), buffer.begin() + size);
  }
  // Non-fatal: the caller continues with an empty descriptor, so Load then gets zero bytes.
  ADD_FAILURE() << "no descriptor for " << std::hex << id;
  return {};
}

// Number leaves the switch so that the last return also covers any value outside the enum.
std::unique_ptr<plinth::BiosItem> NewItem(ItemClass itemClass) {
  switch (itemClass) {
    case ItemClass::String:
      return std::make_unique<plinth::BiosStringItem>();
    case ItemClass::OnOff:
      return std::make_unique<plinth::BiosBooleanItem>();
    case ItemClass::Number:
      break;
  }
  return std::make_unique<plinth::BiosNumberItem>();
}

bool IsOfClass(const plinth::BiosItem& item, ItemClass itemClass) {
  switch (itemClass) {
    case ItemClass::String:
      return dynamic_cast<const plinth::BiosStringItem*>(&item) != nullptr;
    case ItemClass::OnOff:
      return dynamic_cast<const plinth::BiosBooleanItem*>(&item) != nullptr;
    case ItemClass::Number:
      break;
  }
  return dynamic_cast<const plinth::BiosNumberItem*>(&item) != nullptr;
}

// Loads the bytes straight into a new item, so Load's result and what it keeps are checked apart
// from the walk's item creation.
TEST(ItemParse, LoadTellsWhetherTheDescriptorParsesAndKeepsWhatWasRead) {
  zrtest::TestBoard board(BoardOf(ParseCases, std::size(ParseCases)));
  for (const ParseCase& c : ParseCases) {
    const std::vector<uint8_t> descriptor = DescriptorOf(c.id);
    std::unique_ptr<plinth::BiosItem> item = NewItem(c.itemClass);
    EXPECT_EQ(item->Load(descriptor.data(), static_cast<uint32_t>(descriptor.size())), c.parses) << c.name;
    EXPECT_EQ(item->IndexCount(), c.indexCount) << c.name;
    EXPECT_EQ(item->Id(), c.loadedId) << c.name;
  }
}

// The walk meets the items in board order, which is table order, so each step pairs with its case;
// the class must match the case even where the descriptor fails, with the same IndexCount that
// Load gave.
TEST(ItemParse, WalkCreatesTheItemOfEachKindWhetherOrNotItParses) {
  zrtest::TestBoard board(BoardOf(ParseCases, std::size(ParseCases)));
  plinth::ItemInfoTraverser walk;
  ASSERT_TRUE(walk.Open(0x21));
  for (const ParseCase& c : ParseCases) {
    ASSERT_FALSE(walk.IsDone()) << c.name;
    EXPECT_EQ(walk.CurrentId(), c.id) << c.name;
    const std::unique_ptr<plinth::BiosItem> item = walk.CreateItem();
    EXPECT_TRUE(IsOfClass(*item, c.itemClass)) << c.name;
    EXPECT_EQ(item->IndexCount(), c.indexCount) << c.name;
    walk.Next();
  }
  EXPECT_TRUE(walk.IsDone());
}

// Two extra strings are counted but only one is present, so Load fails; index 0 is then the first
// value, 10000, not the extra "Auto", and index 1 is 10000 + 1 × step 1.
TEST(ItemParse, NumberWithoutItsExtraStringsConvertsEveryIndexAsANumber) {
  const ParseCase* shortOfStrings = &CaseNamed("number with fewer extra strings than counted");
  zrtest::TestBoard board(BoardOf(shortOfStrings, 1));
  const std::vector<uint8_t> descriptor = DescriptorOf(shortOfStrings->id);
  plinth::BiosNumberItem item;
  EXPECT_FALSE(item.Load(descriptor.data(), static_cast<uint32_t>(descriptor.size())));
  // Started after Load so that only the conversions count; asking the value of an index taken as
  // an extra string would show a box.
  zrtest::MessageBoxWatcher boxes;
  EXPECT_EQ(item.IndexToString(0), "10000");
  EXPECT_EQ(item.IndexToValue(1), 10001.0L);
  EXPECT_TRUE(boxes.Seen().empty());
}

TEST(ItemParse, StringItemThatDidNotParseOffersNoStrings) {
  const ParseCase* shortOfStrings = &CaseNamed("string item with fewer strings than counted");
  zrtest::TestBoard board(BoardOf(shortOfStrings, 1));
  plinth::ItemInfoTraverser walk;
  ASSERT_TRUE(walk.Open(0x21));
  const std::unique_ptr<plinth::BiosItem> item = walk.CreateItem();
  // A caller that walks IndexCount asks for nothing that is not there.
  std::vector<std::string> names;
  for (uint32_t i = 0; i < item->IndexCount(); ++i) names.push_back(item->IndexToString(i));
  EXPECT_TRUE(names.empty());
}

// Element lists written byte by byte in the library's layout (count, bytes, then per
// element kind, length, payload padded to 4), so that they can say more than they hold.
class ListBytes {
 public:
  ListBytes& Word(uint32_t value) { return Element(1, &value, 4, 4); }
  // The length counts the terminator: "Auto" has length 5 and takes 8 payload bytes after padding.
  ListBytes& Text(const std::string& text) {
    return Element(2, text.c_str(), static_cast<uint32_t>(text.size() + 1), static_cast<uint32_t>(text.size() + 1));
  }
  // A text element whose bytes lack the terminator.
  ListBytes& Unterminated(const std::string& text) {
    return Element(2, text.data(), static_cast<uint32_t>(text.size()), static_cast<uint32_t>(text.size()));
  }
  // An element whose length field says `length` whatever its payload.
  ListBytes& Lying(uint32_t length) {
    // Four zero bytes are written whatever `length` claims, so stepping by the length leaves the
    // element; 0xFFFFFFF8 plus the 8-byte head wraps to 0 in 32 bits.
    const uint32_t zero = 0;
    return Element(1, &zero, 4, length);
  }
  // The list, declaring `count` elements (its own number by default).
  std::vector<uint8_t> Bytes(std::optional<uint32_t> count = std::nullopt) const {
    // Two header words: the element count and the whole size, header included. NumberHead's seven
    // words give count 7 and size 8 + 7 × 12 = 92. Only the count can be overridden.
    std::vector<uint8_t> bytes(8);
    const uint32_t header[2] = {count.value_or(m_count), static_cast<uint32_t>(8 + m_elements.size())};
    std::memcpy(bytes.data(), header, sizeof header);
    bytes.insert(bytes.end(), m_elements.begin(), m_elements.end());
    return bytes;
  }

 private:
  // Writes the head, then `size` payload bytes, then zeros up to a multiple of 4, so each element
  // starts on a 4-byte boundary; `size` and `length` differ only for Lying.
  ListBytes& Element(uint32_t kind, const void* payload, uint32_t size, uint32_t length) {
    const uint32_t head[2] = {kind, length};
    const auto* h = reinterpret_cast<const uint8_t*>(head);
    m_elements.insert(m_elements.end(), h, h + sizeof head);
    const auto* p = static_cast<const uint8_t*>(payload);
    m_elements.insert(m_elements.end(), p, p + size);
    while (m_elements.size() % 4 != 0) m_elements.push_back(0);
    ++m_count;
    return *this;
  }

  std::vector<uint8_t> m_elements;
  uint32_t m_count = 0;
};

// The id, three zero words, minimum 10000, step 1 and the value count; further elements can be
// chained onto the returned list.
ListBytes NumberHead(uint32_t id, uint32_t valueCount) {
  ListBytes list;
  list.Word(id).Word(0).Word(0).Word(0).Word(10000).Word(1).Word(valueCount);
  return list;
}

TEST(ItemParse, DescriptorsAreReadOnlyWithinTheirBytesWhateverTheyClaim) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    ItemClass itemClass;
    bool parses;
    uint32_t indexCount;
    std::vector<std::string> texts;  // IndexToString of each index, for string items
  } cases[] = {
      {"a count far beyond the elements present", NumberHead(0x21000001, 5).Bytes(0xFFFFFFFF), ItemClass::Number,
       true, 5, {}},
      {"four billion extra strings counted, one present", NumberHead(0x21000002, 5).Word(0xFFFFFFFF).Text("Auto").Bytes(),
       ItemClass::Number, false, 5, {}},
      {"strings counted beyond the elements", ListBytes().Word(0x21080003).Word(0).Word(0).Word(0).Word(0x7FFFFFFF).Text("a").Bytes(),
       ItemClass::String, false, 0, {}},
      {"a length that leads back to the same element",
       ListBytes().Word(0x21000004).Word(0).Lying(0xFFFFFFF8).Word(0).Word(10000).Word(1).Word(5).Bytes(),
       ItemClass::Number, false, 0, {}},
      {"a length that leads past the end", ListBytes().Word(0x21000005).Word(0).Lying(0x10000).Word(0).Word(10000).Word(1).Word(5).Bytes(),
       ItemClass::Number, false, 0, {}},
      {"a last text without its terminator", ListBytes().Word(0x21080006).Word(0).Word(0).Word(0).Word(2).Text("a").Unterminated("bcde").Bytes(),
       ItemClass::String, true, 2, {"a", ""}},
      {"a list cut inside an element", [] {
         // The header is written before the cut, so it declares two bytes more than remain, and
         // the value count word loses two of its four bytes.
         std::vector<uint8_t> bytes = NumberHead(0x21000007, 5).Bytes();
         bytes.resize(bytes.size() - 2);
         return bytes;
       }(),
       ItemClass::Number, true, 0, {}},
      {"no bytes at all", {}, ItemClass::Number, false, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<plinth::BiosItem> item = NewItem(c.itemClass);
    // For "no bytes at all", data() may be null and the size is 0.
    EXPECT_EQ(item->Load(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.parses);
    EXPECT_EQ(item->IndexCount(), c.indexCount);
    // Only string cases list texts; the unterminated last one must read as "".
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(item->IndexToString(static_cast<uint32_t>(i)), c.texts[i]);
  }
}

struct InfoWordCase {
  const char* name;
  uint32_t id;
  const char* descriptor;
  uint32_t infoWord;
  bool subkind8;
};

// Element 3 is the info= value, 0 when the descriptor stops before it. Sub-kind 8 is the hex digit
// of bits 20-23, as in 0x22870003 and 0x22810004. It is apart from the kind in bits 16-19, such as
// the string's 8 in 0x22080002.
const InfoWordCase InfoWordCases[] = {
    {"number", 0x22010001, "number info=0x1234 min=1 step=1 count=2", 0x1234, false},
    {"string", 0x22080002, "string info=7 text=\"x\"", 7, false},
    {"on/off of sub-kind 8", 0x22870003, "onoff info=0xFFFFFFFF", 0xFFFFFFFF, true},
    {"sub-kind 8 of a number", 0x22810004, "number info=1 min=1 step=1 count=2", 1, true},
    {"descriptor without element 3", 0x22070005, "raw u32=0x22070005 u32=0 u32=0", 0, false},
};

TEST(ItemParse, InfoWordIsElementThreeAndSubkindIsBitsTwentyToTwentyThree) {
  std::ostringstream text;
  text << "group 0x22\n";
  for (const InfoWordCase& c : InfoWordCases) text << "item 0x" << std::hex << c.id << " " << c.descriptor << "\n";
  zrtest::TestBoard board(text.str());
  plinth::ItemInfoTraverser walk;
  ASSERT_TRUE(walk.Open(0x22));
  for (const InfoWordCase& c : InfoWordCases) {
    ASSERT_FALSE(walk.IsDone()) << c.name;
    const std::unique_ptr<plinth::BiosItem> item = walk.CreateItem();
    EXPECT_EQ(item->InfoWord(), c.infoWord) << c.name;
    EXPECT_EQ(item->IsSubkind8(), c.subkind8) << c.name;
    walk.Next();
  }
}

}  // namespace
