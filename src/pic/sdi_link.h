// One serial link to an SDI I/O board PIC on either serial layer: the Zulp layer by
// selector (zulp_com.h) or the Tulp layer on G.gTulpCh (tulp_com.h). Routines that exist
// on both layers are written once against it.
#pragma once
#include <string>

// The byte that starts a command to the PIC.
inline constexpr char kSdiEsc = 0x1B;

struct SdiLink {
  bool tulp = false;
  int Sx = 0;
};
inline SdiLink ZulpLink(int Sx) { return {false, Sx}; }
inline SdiLink TulpLink() { return {true, 0}; }
// "Zulp" or "Tulp": the first word of the link's messages.
inline const char* LinkName(const SdiLink& link) { return link.tulp ? "Tulp" : "Zulp"; }

// The byte operations of the link's layer.
void LinkIni(const SdiLink& link, int baud);
void LinkReset(const SdiLink& link);
void LinkPrint(const SdiLink& link, int noCheck, const std::string& text);
void LinkWait(const SdiLink& link, int quiet, int count, int timeout, std::string& text, int& error);
int LinkLoc(const SdiLink& link);

// Byte i of an answer, 0 when the answer is shorter.
inline int AnswerAt(const std::string& answer, size_t i) { return i < answer.size() ? uint8_t(answer[i]) : 0; }
