/*
 * Holds the fixed vocabulary of the IP configuration file. Each section has a parameter table
 * giving every name its value kind and first command byte. The section list ties a section name to
 * its opcode, subcode, last byte and parameter table. A parameter fills 1, 2 or 4 bytes from its
 * byte, by kind, and every table stays inside its section's last byte.
 */
#include "ip/cfi_tables.h"

namespace {

// Every section takes the module range in both spellings first.
#define CFI_MODULE_RANGE {"NMOD", kCfiModDigits, -1}, {"MOD", kCfiModNames, -1}

// Paired names such as HPSADD1 and HADD1 fill the same four bytes. The addresses, four bytes each,
// pack bytes 8 to 55 without a gap; GATE2 at 28 fills 28 to 31. Bytes 6 and 7 belong to no
// parameter.
constexpr CfiParam kCfiGlobal[] = {
    CFI_MODULE_RANGE,
    {"ENDHCP1", kCfiByte, 4},   {"ENDHCP2", kCfiByte, 5},   {"ADD1", kCfiIpv4, 8},      {"MSK1", kCfiIpv4, 12},
    {"GATE1", kCfiIpv4, 16},    {"ADD2", kCfiIpv4, 20},     {"MSK2", kCfiIpv4, 24},     {"GATE2", kCfiIpv4, 28},
    {"HPSADD1", kCfiIpv4, 32},  {"HADD1", kCfiIpv4, 32},    {"HPSMSK1", kCfiIpv4, 36},  {"HMSK1", kCfiIpv4, 36},
    {"HPSGATE1", kCfiIpv4, 40}, {"HGATE1", kCfiIpv4, 40},   {"HPSADD2", kCfiIpv4, 44},  {"HADD2", kCfiIpv4, 44},
    {"HPSMSK2", kCfiIpv4, 48},  {"HMSK2", kCfiIpv4, 48},    {"HPSGATE2", kCfiIpv4, 52}, {"HGATE2", kCfiIpv4, 52},
};

// NIN, IN and ENIN all go to byte 4, so the stream number (in either numbering) and the enable bit
// share that byte. Ports take two bytes, high first: SRCPRT fills 16 and 17.
constexpr CfiParam kCfiVidIn[] = {
    CFI_MODULE_RANGE,
    {"NIN", kCfiStream0, 4},         {"IN", kCfiStream1, 4},          {"ENIN", kCfiEnable, 4},
    {"FILTER", kCfiByte, 5},         {"FLAGS", kCfiByte, 6},          {"IGMPTIMO", kCfiByte, 7},
    {"SRCADD", kCfiIpv4, 8},         {"DSTADD", kCfiIpv4, 12},        {"SRCPRT", kCfiWordHiLo, 16},
    {"DSTPRT", kCfiWordHiLo, 18},    {"SECSRCADD", kCfiIpv4, 20},     {"SECDSTADD", kCfiIpv4, 24},
    {"SECSRCPRT", kCfiWordHiLo, 28}, {"SECDSTPRT", kCfiWordHiLo, 30},
};

constexpr CfiParam kCfiVidOut[] = {
    CFI_MODULE_RANGE,
    {"NOUT", kCfiStream0, 4},        {"OUT", kCfiStream1, 4},         {"ENOUT", kCfiEnable, 4},
    {"ENSFP", kCfiByte, 5},          {"FECTYP", kCfiByte, 6},         {"FLAGS", kCfiByte, 7},
    {"DSTADD", kCfiIpv4, 8},         {"SRCPRT", kCfiWordHiLo, 12},    {"DSTPRT", kCfiWordHiLo, 14},
    {"TSOFS", kCfiLongLoHi, 16},     {"SSRC", kCfiLongLoHi, 20},      {"SECDSTADD", kCfiIpv4, 24},
    {"SECSRCPRT", kCfiWordHiLo, 28}, {"SECDSTPRT", kCfiWordHiLo, 30},
};

constexpr CfiParam kCfiVidGOut[] = {
    CFI_MODULE_RANGE,
    {"ENPTP", kCfiByte, 4},
    {"PAYLD", kCfiByte, 5},
};

constexpr CfiParam kCfiAudGOut[] = {
    CFI_MODULE_RANGE,
    {"PAYLD", kCfiByte, 4},
    {"PKTTIME", kCfiByte, 5},
    {"ENPTP", kCfiByte, 6},
};

// Bytes 4 to 23 are covered without a gap; SSRC at 20 ends exactly on the section's last byte, 23.
constexpr CfiParam kCfiAudOut[] = {
    CFI_MODULE_RANGE,
    {"NSTROUT", kCfiStream0, 4}, {"STROUT", kCfiStream1, 4},   {"ENSTROUT", kCfiEnable, 4},
    {"ENSFP", kCfiByte, 5},      {"NAUD0", kCfiByte, 6},       {"NBRAUD", kCfiByte, 7},
    {"TSOFS", kCfiLongLoHi, 8},  {"DSTADD", kCfiIpv4, 12},     {"SRCPRT", kCfiWordHiLo, 16},
    {"DSTPRT", kCfiWordHiLo, 18}, {"SSRC", kCfiLongLoHi, 20},
};

// Bytes 10 and 11 belong to no parameter, so they stay 0 in every row of this section.
constexpr CfiParam kCfiAudIn[] = {
    CFI_MODULE_RANGE,
    {"NSTRIN", kCfiStream0, 4}, {"STRIN", kCfiStream1, 4},    {"ENSTRIN", kCfiEnable, 4},
    {"FILTER", kCfiByte, 5},    {"NAUD0", kCfiByte, 6},       {"NBRAUD", kCfiByte, 7},
    {"FLAGS", kCfiByte, 8},     {"IGMPTIMO", kCfiByte, 9},    {"SRCADD", kCfiIpv4, 12},
    {"DSTADD", kCfiIpv4, 16},   {"SRCPRT", kCfiWordHiLo, 20}, {"DSTPRT", kCfiWordHiLo, 22},
};

// Bytes 5 to 7, 11 and 15 belong to no parameter and stay 0; the two groups of settings start at 8
// and 12.
constexpr CfiParam kCfiPtpCfg[] = {
    CFI_MODULE_RANGE,
    {"ENPTP", kCfiByte, 4},   {"MODE1", kCfiByte, 8},  {"DOMAIN1", kCfiByte, 9},  {"PROFILE1", kCfiByte, 10},
    {"MODE2", kCfiByte, 12},  {"DOMAIN2", kCfiByte, 13}, {"PROFILE2", kCfiByte, 14},
};

constexpr CfiParam kCfiAncGOut[] = {
    CFI_MODULE_RANGE,
    {"PAYLD", kCfiByte, 4},
};

// The _1 and _2 names lay out two streams 16 bytes apart, 8 to 23 and 24 to 39. SSRC_2 at 36 ends
// on the last byte, 39. The same spacing holds in the input table below, with FILTER_1 at 8 and
// FILTER_2 at 24.
constexpr CfiParam kCfiAncOut[] = {
    CFI_MODULE_RANGE,
    {"NOUT", kCfiStream0, 4},       {"OUT", kCfiStream1, 4},        {"ENOUT", kCfiEnable, 4},
    {"ENSTRMSK", kCfiByte, 5},      {"ENSFP_1", kCfiByte, 8},       {"ANCTYPE_1", kCfiByte, 9},
    {"DSTADD_1", kCfiIpv4, 12},     {"SRCPRT_1", kCfiWordHiLo, 16}, {"DSTPRT_1", kCfiWordHiLo, 18},
    {"SSRC_1", kCfiLongLoHi, 20},   {"ENSFP_2", kCfiByte, 24},      {"ANCTYPE_2", kCfiByte, 25},
    {"DSTADD_2", kCfiIpv4, 28},     {"SRCPRT_2", kCfiWordHiLo, 32}, {"DSTPRT_2", kCfiWordHiLo, 34},
    {"SSRC_2", kCfiLongLoHi, 36},
};

constexpr CfiParam kCfiAncIn[] = {
    CFI_MODULE_RANGE,
    {"NIN", kCfiStream0, 4},        {"IN", kCfiStream1, 4},         {"ENIN", kCfiEnable, 4},
    {"ENSTRMSK", kCfiByte, 5},      {"FLAGS", kCfiByte, 6},         {"IGMPTIMO", kCfiByte, 7},
    {"FILTER_1", kCfiByte, 8},      {"SRCADD_1", kCfiIpv4, 12},     {"DSTADD_1", kCfiIpv4, 16},
    {"SRCPRT_1", kCfiWordHiLo, 20}, {"DSTPRT_1", kCfiWordHiLo, 22}, {"FILTER_2", kCfiByte, 24},
    {"SRCADD_2", kCfiIpv4, 28},     {"DSTADD_2", kCfiIpv4, 32},     {"SRCPRT_2", kCfiWordHiLo, 36},
    {"DSTPRT_2", kCfiWordHiLo, 38},
};

// The stream switch-offs take the module range only.
constexpr CfiParam kCfiRangeOnly[] = {CFI_MODULE_RANGE};

#undef CFI_MODULE_RANGE

// Sections sharing an opcode differ by subcode: 50 takes 0 and 1 for #VIDOUT and #VIDGOUT, 56
// takes 0, 1 and 2 for #AUDGOUT, #AUDOUT and #AUDOUTDIS. Example: #GLOBAL with last byte 55 is a
// 56-byte command, and its last parameter HGATE2 fills 52 to 55.
constexpr CfiSection kCfiSections[] = {
    {"#GLOBAL", 48, 3, 55, kCfiGlobal},      {"#VIDIN", 49, 0, 31, kCfiVidIn},
    {"#VIDOUT", 50, 0, 31, kCfiVidOut},      {"#VIDGOUT", 50, 1, 7, kCfiVidGOut},
    {"#AUDGOUT", 56, 0, 7, kCfiAudGOut},     {"#AUDOUT", 56, 1, 23, kCfiAudOut},
    {"#AUDOUTDIS", 56, 2, 3, kCfiRangeOnly}, {"#AUDIN", 57, 1, 23, kCfiAudIn},
    {"#AUDINDIS", 57, 2, 3, kCfiRangeOnly},  {"#PTPCFG", 58, 0, 15, kCfiPtpCfg},
    {"#ANCGOUT", 59, 0, 7, kCfiAncGOut},     {"#ANCOUT", 59, 1, 39, kCfiAncOut},
    {"#ANCIN", 60, 1, 39, kCfiAncIn},        {"#ANCINDIS", 60, 2, 3, kCfiRangeOnly},
};

}  // namespace

std::span<const CfiSection> CfiSections() { return kCfiSections; }
