// The three profile states: each switches the overclocking profile that its button
// stands for on or off through the overclocking companion, shows one notice, and
// returns to idle when the notice has faded out. They are one implementation,
// RcProfile, each with its button's constants.
#pragma once

#include "remote/RcState.h"

#include <cstdint>
#include <string>

// The notice label: "%s %dMHz" with the language text and the frequency, kept within
// the notice buffer of NoticeTextSize bytes (NUL included). A language text too long
// for it is cut at a character boundary of `codePage`, so that a double-byte
// character is never split.
inline constexpr int NoticeTextSize = 256;
std::string FormatNoticeText(const std::string& text, int frequencyMHz, unsigned codePage);

// What tells the three profile buttons apart.
struct ProfileButton {
  int number;                // in requests and the profile configuration: 1 A, 2 B, 3 C
  std::uint32_t activeCode;  // in the active-profile firmware item: 1 A, 2 B, 4 C
  const char* onKey;         // language key of the notice when switching on
  const char* offKey;        // language key of the notice when switching off
};

class RcProfile : public RcState {
 public:
  // The whole visit happens here: one notice, and the request that goes with it.
  void Enter() override;
  void OnFadeDone() override;

 protected:
  explicit RcProfile(const ProfileButton& button) : m_button(button) {}

 private:
  const ProfileButton m_button;
};

class RcProfileA final : public RcProfile {
 public:
  static RcProfileA* Instance();

 private:
  RcProfileA() : RcProfile({1, 1, "ProfileAOn", "ProfileAOff"}) {}
};

class RcProfileB final : public RcProfile {
 public:
  static RcProfileB* Instance();

 private:
  RcProfileB() : RcProfile({2, 2, "ProfileBOn", "ProfileBOff"}) {}
};

class RcProfileC final : public RcProfile {
 public:
  static RcProfileC* Instance();

 private:
  RcProfileC() : RcProfile({3, 4, "ProfileCOn", "ProfileCOff"}) {}
};
