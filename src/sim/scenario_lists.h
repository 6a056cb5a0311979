// The entries of the scenario's list keys: one reader per form, used both to check a
// value when the scenario is read (a bad entry refuses the line) and by the model that
// takes the entries. Every list separates its entries by blanks or commas; the numbers
// in them are hexadecimal.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/sdi_i2c.h"
#include "sim/sdi_uart.h"

namespace sim {

class Scenario;

// What the DS125VE410 retimers' status registers hold at power-up (ve410.heo, ve410.veo,
// ve410.status, ve410.ctle).
RetimerReadings ScenarioRetimerReadings(const Scenario& s);

// "<bus>:<address>", each 1 or 2 digits ("1:A0"): host.i2c.
bool ParseBusAddress(const std::string& entry, int& bus, int& address);
// "<module>:<bus>:<address>", the module 0 to 7 ("0:2:A0"): codec.i2c.
bool ParseModuleBusAddress(const std::string& entry, int& module, int& bus, int& address);
// "<address>:<bits>", each 1 to 8 digits, bits not 0 ("100000:1"): host.sdram.faults.
bool ParseSdramFault(const std::string& entry, uint32_t& address, uint32_t& bits);
// "<burst>:<word>:<bits>", the burst 1 to 8 digits, the word 0 to 1F, the bits 1 to 8
// digits and not 0 ("10:3:1"): host.hbuf.faults.
bool ParseHbufFault(const std::string& entry, uint32_t& burst, int& word, uint32_t& bits);
// "<module>:<number>", the module 0 to 7, the number 1 to 5 digits ("3:100"):
// codec.record.flip and codec.record.length.
bool ParseModuleNumber(const std::string& entry, int& module, uint32_t& number);
// "<module>:<five bytes>", the bytes separated by ".", "-" or "/" ("3:81.02-19/11/20"):
// codec.versions.
bool ParseModuleVersion(const std::string& entry, int& module, std::array<uint8_t, 5>& version);
// "<module>@<IPv4>" ("0@169.254.0.3"), the address in bits 31-24 first: linux.boards. The
// module "L" is the storage board's own FPGA module (kLinuxStorageModule).
constexpr int kLinuxStorageModule = -1;
bool ParseLinuxBoard(const std::string& entry, int& module, uint32_t& ip);
// "<module>:<file>" ("Q:ids/host.bin"): the module 0 to 7, Q (the host board's) or L (the
// storage board's), then a file name (no blanks or commas): fpga.eeprom.images.
constexpr int kEepromHostModule = -1;
constexpr int kEepromStorageModule = -2;
bool ParseEepromImage(const std::string& entry, int& module, std::string& file);
// "<link>:<version>", the link 0 to A, the version 1 to 4 digits ("9:0107"): sdi.firmwares.
bool ParseLinkVersion(const std::string& entry, int& link, int& version);
// "<link>:<type>", the link 0 to A, the type 1 or 2 digits ("9:80"): sdi.types.
bool ParseLinkType(const std::string& entry, int& link, int& type);
// "<link>:<channel>:<status>", the link 0 to A, the channel 0 to 1F, the status byte 1 or
// 2 digits ("0:2:C1"): sdi.ch_status.
bool ParseLinkChannelStatus(const std::string& entry, int& link, int& channel, int& status);
// "<module>:<name>", the module 0 to 7, the name 1 to 64 characters (no blanks or
// commas) ("3:Sz^N4M^0000ABCD00000010.rbf.gz"): codec.fpga.stored and codec.fpga.running.
inline constexpr size_t kFpgaNameMax = 64;
bool ParseModuleFpgaName(const std::string& entry, int& module, std::string& name);
// A program memory address of 1 to 4 digits ("800"): sdi.flash.refuse.
bool ParseFlashAddress(const std::string& entry, int& address);
// "<link>:<bus>:<address>:<kind>", the link 0 to A or "*" for every board (link
// kEverySdiLink), bus and address 1 or 2 digits, the kind "reg" (a plain register
// device), "ve410" (a DS125VE410) or "eeprom" and its size, a power of two from 100 to
// 10000 ("*:1:A0:eeprom100"): sdi.i2c.
constexpr int kEverySdiLink = -1;
bool ParseSdiI2cDevice(const std::string& entry, int& link, SdiI2cPlace& place);
// "<link>:<bus>:<address>", the link as above ("3:0:30"): sdi.i2c.absent.
bool ParseSdiI2cAddress(const std::string& entry, int& link, int& bus, int& address);
// "<first>:<second>", two hexadecimal numbers of at most digits digits each, no larger
// than max ("384:339"): sdi.analog (3 digits, max 3FF) and sdi.gs.firmware (4 digits).
bool ParseHexPair(const std::string& entry, int digits, uint32_t max, int& first, int& second);
// "<link>:<port>:<fault>", the link 0 to A, the port 0 (PGM) or 1 (MON, links 0 to 7
// only), the fault open, lose, framing or chatter ("2:0:lose"): sdi.loop.faults.
bool ParseLoopFault(const std::string& entry, int& link, int& port, SdiLoopFault& fault);

// A machine number of the SDTI ring, 1 to 3F ("3"): sdti.machines.
bool ParseSdtiMachine(const std::string& entry, int& machine);
// A pak number, 0 to FF ("7F"): sdti.bad_paks.
bool ParseSdtiPak(const std::string& entry, int& pak);

// A rail's volts: decimal from 0 to 5 ("1.35"), or "-" for the nominal value (volts -1):
// pic.tq27q.rails and its kin. At most kRails entries, the rails in order.
inline constexpr size_t kRails = 7;
bool ParseRail(const std::string& entry, double& volts);
// "<module>:<degrees>", degrees decimal from -60 to 150 ("5:-5"): fpga.temps.
bool ParseModuleTemp(const std::string& entry, int& module, int& degrees);
// "<module>:<code>/<code>/<code>/<code>", the four temperature history codes decimal from
// 0 to 1023 ("2:420/425/430/440"): fpga.temp.history.codes.
bool ParseModuleHistory(const std::string& entry, int& module, std::array<int, 4>& codes);
// "<read>:<write>", each decimal from 0 to 255 ("50:100"): zez.rates, one entry.
bool ParseZezRates(const std::string& entry, int& read, int& write);
// "<module>:<preset>", the preset 1 to 4 ("3:1"): fpga.eeprom.presets.
bool ParseModulePreset(const std::string& entry, int& module, int& preset);
// "<module>:<core>", the codec module 0 to 7, the stream core 1 (at 0x1300) or 2 (at
// 0x1340) ("0:2"): fpga.ip.down.
bool ParseModuleCore(const std::string& entry, int& module, int& core);
// A read-only register's value preset by the scenario; module -1 is the host board's.
struct RegPreset {
  int module = -1;
  uint32_t offset = 0, value = 0;
};
// "<offset>:<value>", the offset at most FFFFFFFC: fpga.counters.host.
bool ParseHostCounter(const std::string& entry, RegPreset& preset);
// "<bus>:<offset>:<value>", a 32-bit PCI configuration register of device 0, function 0
// of the bus (offset a multiple of 4 below 0x1000; the bus in module): storage.pci.
bool ParseStoragePci(const std::string& entry, RegPreset& preset);
// "<module>:<offset>:<value>" of a codec module: fpga.counters.codec.
bool ParseCodecCounter(const std::string& entry, RegPreset& preset);
// "<module>:<offset>:<mask>", the module 0 to 7, the offset of a byte of the module's
// mailbox memory 0 to 1FFF, the mask 1 to FF ("0:200:01"): codec.dpr.flip.
inline constexpr uint32_t kDprMemoryBytes = 0x2000;
bool ParseDprFlip(const std::string& entry, int& module, uint32_t& offset, uint8_t& mask);
// "<offset>:<bits>", the offset of a byte of the host window's 32 KB DPRAM 0 to 7FFF,
// the bits 1 to FF ("200:1"): host.dpr.faults.
inline constexpr uint32_t kPcDprBytes = 0x8000;
bool ParsePcDprFault(const std::string& entry, uint32_t& offset, uint8_t& bits);
// "<module>:<bit>:<level>", the module 0 to 7, the data bit 0 to 7, the level 0 or 1
// ("2:5:1"): codec.cbi.stuck.
bool ParseCbiStuck(const std::string& entry, int& module, int& bit, int& level);
// "<module>:<page>:<offset>:<bits>", the module 0 to 7, the page 0 to FF, the offset 0
// to 1F in the module's 32-byte window, the bits 1 to FF ("2:5:3:1"): codec.dpram.faults.
bool ParseCbiFault(const std::string& entry, int& module, int& page, int& offset, uint8_t& bits);
// "<module>:<address>:<mask>", the module 0 to 7, a byte address of its codec buffer 0
// to 1FFFFFFF, the mask 1 to FF ("1:100:04"): codec.cbuf.flip.
inline constexpr uint32_t kCbufBytes = 512u << 20;
bool ParseCbufFlip(const std::string& entry, int& module, uint32_t& address, uint8_t& mask);
// "<module>:<G|M|E>:<errors a field>" (errors in hexadecimal, at most FF; the FPGA as 0,
// 1, 2): codec.vbus.errors.
bool ParseVbusErrors(const std::string& entry, int& module, int& fpga, uint32_t& errors);
// "<module>:<register>:<bits>" in hexadecimal, register at most FFFF, bits not 0:
// codec.reg16.stuck.
bool ParseReg16Stuck(const std::string& entry, int& module, uint32_t& reg, uint32_t& bits);
// "<module>:<single>:<double>:<fatal>", the module 0 to 7, each count 1 or 2 digits
// ("2:5:0:1"): codec.c4link.counts.
bool ParseC4LinkCounts(const std::string& entry, int& module, std::array<uint8_t, 3>& counts);
// "<module>:<input>:<byte>", input 0 to 13: fpga.inputs.errors and fpga.inputs.status.
bool ParseInputByte(const std::string& entry, RegPreset& preset);
// "<module>:<input>:<channel>:<flags>", input 0 to 13, channel 0 to 3F ("0:0:14:10"):
// fpga.inputs.signals.
bool ParseInputSignal(const std::string& entry, int& module, int& input, int& channel, uint8_t& flags);
// "<module>:<lane>:<byte>", lane 0 to 3F ("0:14:3E"): fpga.xcvr.ctle.
bool ParseLaneCtle(const std::string& entry, RegPreset& preset);

// "<module>:<lane>:<first>-<last>:<opening>" or "<module>:<lane>:closed", decimal: the
// module 0 to 7, Q (the host board's, kEepromHostModule) or L (the storage board's,
// kEepromStorageModule), the lane 0 to 31, the error-free phase steps first to last (1 to
// 128 each, round past 128 when first > last) and the vertical opening 0 to 31
// ("Q:6:20-81:12"): fpga.eyes.
struct LaneEyeEntry {
  int module = 0, lane = 0;
  int first = 0, last = 0, opening = 0;
  bool closed = false;
};
bool ParseLaneEye(const std::string& entry, LaneEyeEntry& eye);
// A 32-bit word of 1 to 8 hexadecimal digits; at most kLinkStatusWords of them:
// fpga.link.status.
inline constexpr size_t kLinkStatusWords = 6;
// "<source>:<byte>", the source an audio source number of the peak block (0 to 197, or
// 200 to 27F; 198 to 1FF are not used) ("E2:00"): audio.peaks.
bool ParseAudioPeak(const std::string& entry, int& source, uint8_t& byte);
// "<index>:<byte>", the index 0 to 3F ("2:0B"): audio.rx_status.
bool ParseAudioRxByte(const std::string& entry, int& index, uint8_t& byte);
// "<channel>:<position>", a host transfer channel 0 to BF and a sample's place in the
// five-field sequence, 0 to 12BF ("60:100"): audio.rec.drop, audio.rec.repeat,
// audio.rec.tag.
bool ParseAudioRecSample(const std::string& entry, int& channel, int& position);
// "<slot>:<value>", a field slot 0 to 4 of the audio buffer and a value up to max
// ("2:1"): audio.rec.seq (max 7) and audio.rec.count (max 3FF).
inline constexpr int kAudioRecLastSeq = 7, kAudioRecLastCount = 0x3FF;
bool ParseAudioRecSlot(const std::string& entry, int max, int& slot, int& value);

// "<module>:<first>:<last>", the module 0 to 7 or "*" (module kEveryCodecModule), the
// phases 0 to F ("*:5:9"): codec.zove.window.
constexpr int kEveryCodecModule = -1;
bool ParseZoveWindow(const std::string& entry, int& module, int& first, int& last);
// "<module>:<check>:<errors>", the module 0 to 7, the check D (DDRD, check 0) or U (DDRU,
// check 1), the errors per read 1 to 8 hexadecimal digits ("1:D:3"): codec.ddr.check_errors.
bool ParseDdrCheckErrors(const std::string& entry, int& module, int& check, uint32_t& errors);
// Six hexadecimal bytes separated by "/" ("B/0/1/B/0/1"): audio.link_phases.
bool ParseLinkPhases(const std::string& entry, std::array<uint8_t, 6>& phases);
// "<condition>:<value>", a byte and 24 bits ("01:380020"): audio.ru.state_c, _b, _a.
bool ParseRuState(const std::string& entry, uint8_t& condition, uint32_t& value);

// "<module>:<channel>:novideo", "<module>:<channel>:err" or "<module>:<channel>:crc:<n>",
// the module 0 to 7, the channel 0 to 3, n 1 to 7F ("2:1:crc:50"): codec.chan.faults.
struct ChannelFault {
  enum Kind { kNoVideo, kError, kCrc };
  int module = 0, channel = 0;
  Kind kind = kNoVideo;
  uint32_t crc = 0;
};
bool ParseChannelFault(const std::string& entry, ChannelFault& fault);

// Checks of whole list values for the key table: true, or false with the entry that is
// wrong in bad.
bool CheckBusAddresses(const std::vector<std::string>& entries, std::string& bad);
bool CheckModuleBusAddresses(const std::vector<std::string>& entries, std::string& bad);
bool CheckSdramFaults(const std::vector<std::string>& entries, std::string& bad);
bool CheckHbufFaults(const std::vector<std::string>& entries, std::string& bad);
bool CheckModuleNumbers(const std::vector<std::string>& entries, std::string& bad);
bool CheckModuleVersions(const std::vector<std::string>& entries, std::string& bad);
// Each address once.
bool CheckLinuxBoards(const std::vector<std::string>& entries, std::string& bad);
// At most kRails entries.
bool CheckRails(const std::vector<std::string>& entries, std::string& bad);
bool CheckModuleTemps(const std::vector<std::string>& entries, std::string& bad);
// Exactly one entry.
bool CheckZezRates(const std::vector<std::string>& entries, std::string& bad);
bool CheckModuleHistories(const std::vector<std::string>& entries, std::string& bad);
bool CheckHostCounters(const std::vector<std::string>& entries, std::string& bad);
bool CheckStoragePci(const std::vector<std::string>& entries, std::string& bad);
bool CheckCodecCounters(const std::vector<std::string>& entries, std::string& bad);
bool CheckDprFlips(const std::vector<std::string>& entries, std::string& bad);
bool CheckPcDprFaults(const std::vector<std::string>& entries, std::string& bad);
bool CheckCbiStucks(const std::vector<std::string>& entries, std::string& bad);
bool CheckCbiFaults(const std::vector<std::string>& entries, std::string& bad);
bool CheckCbufFlips(const std::vector<std::string>& entries, std::string& bad);
bool CheckVbusErrors(const std::vector<std::string>& entries, std::string& bad);
bool CheckReg16Stuck(const std::vector<std::string>& entries, std::string& bad);
bool CheckC4LinkCounts(const std::vector<std::string>& entries, std::string& bad);
bool CheckInputBytes(const std::vector<std::string>& entries, std::string& bad);
bool CheckLaneCtles(const std::vector<std::string>& entries, std::string& bad);
// Each input of a module once.
bool CheckInputSignals(const std::vector<std::string>& entries, std::string& bad);
bool CheckLaneEyes(const std::vector<std::string>& entries, std::string& bad);
bool CheckLinkStatus(const std::vector<std::string>& entries, std::string& bad);
bool CheckModulePresets(const std::vector<std::string>& entries, std::string& bad);
bool CheckModuleCores(const std::vector<std::string>& entries, std::string& bad);
// At most kFpgaSlots slot names ("-" an empty slot) of at most kFpgaNameMax characters.
inline constexpr size_t kFpgaSlots = 32;
bool CheckFpgaSlots(const std::vector<std::string>& entries, std::string& bad);
// At most kFpgaSlots names of each module.
bool CheckFpgaStored(const std::vector<std::string>& entries, std::string& bad);
// Each module once.
bool CheckFpgaRunning(const std::vector<std::string>& entries, std::string& bad);
// Each module once.
bool CheckEepromImages(const std::vector<std::string>& entries, std::string& bad);
bool CheckLinkVersions(const std::vector<std::string>& entries, std::string& bad);
bool CheckLinkTypes(const std::vector<std::string>& entries, std::string& bad);
bool CheckLinkChannelStatus(const std::vector<std::string>& entries, std::string& bad);
bool CheckFlashAddresses(const std::vector<std::string>& entries, std::string& bad);
bool CheckSdtiMachines(const std::vector<std::string>& entries, std::string& bad);
bool CheckSdtiPaks(const std::vector<std::string>& entries, std::string& bad);
bool CheckSdiI2cDevices(const std::vector<std::string>& entries, std::string& bad);
bool CheckSdiI2cAddresses(const std::vector<std::string>& entries, std::string& bad);
bool CheckAnalogPairs(const std::vector<std::string>& entries, std::string& bad);
bool CheckWordPairs(const std::vector<std::string>& entries, std::string& bad);
bool CheckLoopFaults(const std::vector<std::string>& entries, std::string& bad);
bool CheckAudioPeaks(const std::vector<std::string>& entries, std::string& bad);
bool CheckAudioRxBytes(const std::vector<std::string>& entries, std::string& bad);
bool CheckAudioRecSamples(const std::vector<std::string>& entries, std::string& bad);
bool CheckAudioRecSeqs(const std::vector<std::string>& entries, std::string& bad);
bool CheckAudioRecCounts(const std::vector<std::string>& entries, std::string& bad);
bool CheckZoveWindows(const std::vector<std::string>& entries, std::string& bad);
bool CheckDdrCheckErrors(const std::vector<std::string>& entries, std::string& bad);
bool CheckChannelFaults(const std::vector<std::string>& entries, std::string& bad);
bool CheckLinkPhases(const std::vector<std::string>& entries, std::string& bad);
// Exactly one entry.
bool CheckRuState(const std::vector<std::string>& entries, std::string& bad);
// Exactly four 16-bit words.
bool CheckWatchdogWords(const std::vector<std::string>& entries, std::string& bad);
// "<module>:<word>", the module 0 to 7, the word 0 to 9999999 in decimal ("0:100"):
// codec.lr.audio_glitch.
bool ParseModuleDecimal(const std::string& entry, int& module, uint32_t& number);
bool CheckModuleDecimals(const std::vector<std::string>& entries, std::string& bad);

// "<slot>:<rate code>", the slot 0 to F, the SAS link-rate code 8 to B ("3:A"):
// storage.disks.
bool ParseDiskSlot(const std::string& entry, int& slot, int& rate);
bool CheckDiskSlots(const std::vector<std::string>& entries, std::string& bad);
// "<fan>:<rpm>", the fan 1 to 4, the rpm 0 to 15300 in decimal ("2:6000"):
// storage.pack.fans.
bool ParsePackFan(const std::string& entry, int& fan, int& rpm);
bool CheckPackFans(const std::vector<std::string>& entries, std::string& bad);
// Degrees C in decimal in steps of 0.5, -128 to 127.5 ("-3.5"): storage.pack.temp, one
// entry.
bool ParseHalfDegrees(const std::string& entry, double& degrees);
bool CheckHalfDegrees(const std::vector<std::string>& entries, std::string& bad);

}  // namespace sim
