// The firmware library as a fuzz input makes it: the ACPI library's operations
// (oc/AcpiLibrary.h) serving a group's element list and item descriptors taken from
// the input, with sizes that may say more than was written, even more than the
// buffer holds. Its element operations are those of the simulated board's library,
// so the lists are read in its real layout. One input at a time.
//
// The input: one byte of flags (bit 0: the group's size is the lie, bit 1: every
// descriptor's size is the lie), a u32 lie, then chunks of a u16 length and that many
// bytes: the group's list first, the descriptors after it. An element's descriptor is
// chosen by the u32 at its data, modulo their number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

class HostileAcpiLibrary {
 public:
  // Serves `data` until the next one is made.
  HostileAcpiLibrary(const uint8_t* data, size_t size);
  ~HostileAcpiLibrary();
  HostileAcpiLibrary(const HostileAcpiLibrary&) = delete;
  HostileAcpiLibrary& operator=(const HostileAcpiLibrary&) = delete;

  const std::vector<std::vector<uint8_t>>& Descriptors() const { return m_descriptors; }

  // For the library's operations.
  static HostileAcpiLibrary* Current();
  uint32_t ReadGroup(void* buffer, uint32_t* size) const;
  uint32_t ReadItemInfo(const void* data, void* buffer, uint32_t* size) const;

 private:
  static uint32_t Serve(const std::vector<uint8_t>& bytes, bool lie, uint32_t lieSize, void* buffer, uint32_t* size);

  bool m_hasGroup = false;
  std::vector<uint8_t> m_group;
  std::vector<std::vector<uint8_t>> m_descriptors;
  bool m_groupLies = false;
  bool m_descriptorsLie = false;
  uint32_t m_lie = 0;
};

}  // namespace fuzz
