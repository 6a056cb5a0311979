// The host board's I2C devices, reached through its module's buses (selector 1): the bus
// scan against the table of the board's devices, the real-time clock and the two board
// EEPROMs, the ST1 jumpers, and the menu "Test I2C Q4M" (Q4m_I2cTestMenu, declared with
// the other menus in host_storage_menus.h). Mode 1 shows results; other modes only
// count.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "console/menu_kit.h"

// Bus 0 then bus 1, every even address: "Start scan I2C address Q4M" on a cleared screen
// and one line per address that answered or is expected (mode 1); errors = unknown
// devices, expected ones missing and busy answers. Mode 1 ends errors with "Q4M I2C Scan
// error!".
void Q4m_I2cScan(int mode, int& errors);

// The clock's date and time (registers 2 to 8 in BCD), in seconds from 1970 as the PC's
// clock counts them.
void Q4m_RtcRead(int64_t& dateTime);
// Writes seconds, minutes, hours, day, weekday 0, month and year - 2000 in BCD: register
// 2 and the seven bytes in one write.
void Q4m_RtcWrite(int64_t dateTime);
// The clock against the PC: rewritten when more than 2 s off, then read every 100 ms (up
// to 21 times) until it moves on; ok 1 when it moved by one second.
void Q4m_RtcCheck(int mode, int& ok);

// Write and verify with random bytes: the board EEPROM (0xA0) and the backup EEPROM
// (0xA4), pages 0 to 257 each; errors = bytes that differ, -1 when the device does not
// answer. Their contents are lost.
void Q4m_EeprBaseChk(int mode, int& errors);
void Q4m_EeprBkpChk(int mode, int& errors);

// The ST1 jumpers (bits 7-4 of index 2 of port 0x350), every 50 ms until a key.
void Q4m_ShowJumperSt1();
void Q4m_ShowJumperSt1Full();

// The menu's key table, for its tests.
std::span<const MenuKey<>> Q4mI2cMenuKeys();

// The clock setting's answers: a date "dd-mm-yyyy" (or with "/") of the years the clock
// holds (2000 to 2099) and a time "hh:mm:ss" (one or two digits a field; empty: the time
// of day of pcNow), both blank-trimmed. False, with dateTime untouched, when either is no
// real date or time.
bool RtcTypedDateTime(const std::string& date, const std::string& time, int64_t pcNow, int64_t& dateTime);
