// The vocabulary of an IP configuration file: its fourteen sections (each one command
// of the codec modules' IP firmware) and the parameters each section takes, with the
// kind of their value and the byte of the command it goes to.
#pragma once
#include <span>

// Kinds of parameter values.
enum CfiKind {
  kCfiModDigits = 0,   // module range "d" or "a-b", digits 0 to 7
  kCfiModNames = 1,    // module range of designators 1 to 8 or A to H
  kCfiIpv4 = 2,        // dotted address, four bytes, first number first
  kCfiStream0 = 3,     // stream number 0 to 15, stored with bit 7 set
  kCfiStream1 = 4,     // stream number 1 to 16, stored less 1 with bit 7 set
  kCfiEnable = 5,      // 0 or 1 into bit 7
  kCfiByte = 6,        // number 0 to 255
  kCfiWordHiLo = 7,    // number 0 to 65535, high byte first
  kCfiWordLoHi = 8,    // any number, its low 16 bits, low byte first
  kCfiLongLoHi = 9,    // any number, its low 32 bits, low byte first
};

struct CfiParam {
  const char* name;  // upper case
  int kind;
  int byte;  // first byte of the command; -1 for the module range
};

struct CfiSection {
  const char* name;  // upper case, "#" included
  int opcode;
  int subcode;
  int len;  // the command is bytes 0 to len
  std::span<const CfiParam> params;
};

// The sections in the order that numbers them 1 to 14.
std::span<const CfiSection> CfiSections();
