/*
 * Turns one fuzz input into the firmware library's answers. The constructor splits the bytes into
 * flags, a lie size, a group list and descriptors, and registers the object in a file-wide
 * pointer. The extern "C" operations reach that object through Current(), so an instance must be
 * alive before any of them is called, and the latest one constructed serves. Both reads go through
 * Serve, which writes only what fits the caller's buffer but may report the lie size instead.
 * Walking the elements of a list is left to the simulated board's list code.
 */
#include "HostileAcpiLibrary.h"

#include "formkit/Assert.h"
#include "oc/AcpiLibrary.h"
#include "plinth/kovra/Source/ItemMessage.h"
#include "simboard/kvacpi/ElementList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {
namespace {

// Set by each constructor and cleared by any destructor.
HostileAcpiLibrary* g_current = nullptr;

}  // namespace

HostileAcpiLibrary::HostileAcpiLibrary(const uint8_t* data, size_t size) {
  g_current = this;
  // The object is registered before this check, so a short input still answers: with no group and
  // no descriptors, both reads return 0.
  if (size < 5) return;
  m_groupLies = (data[0] & 1) != 0;
  m_descriptorsLie = (data[0] & 2) != 0;
  std::memcpy(&m_lie, data + 1, sizeof m_lie);
  size_t at = 5;
  while (size - at >= 2) {
    // A length past the end is cut to what is left. With one byte after the header, a length of 16
    // takes that byte and ends the loop.
    const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
    std::vector<uint8_t> chunk(data + at + 2, data + at + 2 + length);
    at += 2 + length;
    if (!m_hasGroup) {
      m_group = std::move(chunk);
      m_hasGroup = true;
    } else {
      m_descriptors.push_back(std::move(chunk));
    }
  }
}

HostileAcpiLibrary::~HostileAcpiLibrary() { g_current = nullptr; }

HostileAcpiLibrary* HostileAcpiLibrary::Current() { return g_current; }

uint32_t HostileAcpiLibrary::Serve(const std::vector<uint8_t>& bytes, bool lie, uint32_t lieSize, void* buffer,
                                   uint32_t* size) {
  if (buffer == nullptr || size == nullptr) return 0;
  // What fits is written; what is reported is up to the input.
  const uint32_t written = static_cast<uint32_t>(std::min<size_t>(bytes.size(), *size));
  if (written != 0) std::memcpy(buffer, bytes.data(), written);
  *size = lie ? lieSize : written;
  return 1;
}

uint32_t HostileAcpiLibrary::ReadGroup(void* buffer, uint32_t* size) const {
  return m_hasGroup ? Serve(m_group, m_groupLies, m_lie, buffer, size) : 0;
}

uint32_t HostileAcpiLibrary::ReadItemInfo(const void* data, void* buffer, uint32_t* size) const {
  if (data == nullptr || m_descriptors.empty()) return 0;
  // The program hands back data of the list it was given: a u32 there is ours to read.
  uint32_t id = 0;
  std::memcpy(&id, data, sizeof id);
  // An id of 7 with 3 descriptors selects descriptor 1.
  return Serve(m_descriptors[id % m_descriptors.size()], m_descriptorsLie, m_lie, buffer, size);
}

}  // namespace fuzz

// --- the library's operations ---------------------------------------------------

extern "C" {

uint32_t AcpiOpen() { return 1; }
uint32_t AcpiWriteItem(uint32_t, uint32_t, uint32_t) { return 1; }
uint32_t AcpiReadItem(uint32_t id, uint32_t* value) {
  if (value == nullptr) return 0;
  *value = id ^ 0x5A5A5A5Au;
  return 1;
}
uint32_t AcpiReadGroup(uint32_t, void* buffer, uint32_t* size) {
  return fuzz::HostileAcpiLibrary::Current()->ReadGroup(buffer, size);
}
void* AcpiFirstElement(const void* list) { return const_cast<uint8_t*>(simboard::FirstElement(list)); }
uint32_t AcpiElementCount(const void* list) { return simboard::ElementCount(list); }
void* AcpiElementData(const void* element) { return const_cast<uint8_t*>(simboard::ElementData(element)); }
void* AcpiNextElement(const void* element) { return const_cast<uint8_t*>(simboard::NextElement(element)); }
uint32_t AcpiReadItemInfo(const void* data, void* buffer, uint32_t* size) {
  return fuzz::HostileAcpiLibrary::Current()->ReadItemInfo(data, buffer, size);
}
// Every method call fails here.
uint32_t AcpiCallMethod(uint32_t, uint32_t, void*, uint32_t*) { return 0; }

}  // extern "C"

// The item messages would be message boxes; here they are only counted.
namespace plinth {
void ShowItemMessage(const char*, const char*) {}
}  // namespace plinth

// Hostile data must never break a precondition: an assertion is a finding.
namespace formkit {
void AssertionFailed(const char* expression, const char* file, int line) {
  std::fprintf(stderr, "assertion failed: %s (%s:%d)\n", expression, file, line);
  // abort ends the run, so the fuzzer keeps the input that broke the precondition.
  std::abort();
}
}  // namespace formkit
