// Key waits, the one-line status message and the error line on row 24: the channel
// through which every routine of the program talks to the operator.
//
// Routines that take the message text by reference leave the padded 78-character line
// in the caller's variable; the overloads taking a const text work on a copy.
#pragma once
#include <string>

#include "platform/keys.h"

// Key waits; each returns only after its wait.
// Sleeps 10 ms at a time (a key ends the sleep) until a key is read; returns it.
void WaitKey(plat::KeyCode& key);
plat::KeyCode WaitKey();
// An empty line, "Press any key to continue", an empty line, then a key (discarded).
void PressAnyKey();
// Polls every 10 ms until a key is read, then reads and discards one more.
void WaitAnyKey();
// Keeps a result on screen: sleeps 500 ms (a key ends it), reads one key; a key other
// than Esc then holds the screen until a further key. The keys read are consumed.
void PauseIfKey();
// Reads keys until none is waiting.
void FlushKeys();
// An empty line and "Press any key to continue", then sleeps ms; a key ends the sleep
// early and stays waiting.
void PressAnyKeyT(int ms);

// Modes of MsgLine.
enum MsgLineMode {
  kMsgSaveShow = 0,   // save colours and cursor in the row's slot, then show
  kMsgClear = 1,      // blank the row in the saved colours, put the cursor back
  kMsgRestore = 2,    // put the saved colours and cursor back, leave the row
  kMsgShow = 3,       // show without saving (so does every other mode number)
};

// Shows text (or restores, by mode) on a row 0 to 25: the text becomes a blank, the text
// and blanks, cut to 78 characters, printed at column 2 in the given colours; the cursor
// then stands one blank after the text when the text is shorter than 76 characters. The
// colours stay those of the message until a restore.
void MsgLine(int mode, int row, int bg, int fg, std::string& text);
void MsgLine(int mode, int row, int bg, int fg, const std::string& text);
// Shows the text with saving, waits, then clears the row and restores. ms 0 waits for a
// key (Home ends the program at once with code 0); otherwise sleeps ms whatever is
// pressed and then takes one key, "" when none.
void MsgLineWait(int row, int bg, int fg, std::string& text, plat::KeyCode& key, int ms);
void MsgLineWait(int row, int bg, int fg, const std::string& text, plat::KeyCode& key, int ms);
// The error line: row 24, white on light red, until a key (discarded).
void ErrMsgNoBeep(std::string& text);
void ErrMsgNoBeep(const std::string& text);
// Beep2, then ErrMsgNoBeep.
void ErrMsg(std::string& text);
void ErrMsg(const std::string& text);
// Error line with a decision: returns on F9 or Ctrl-R (the key is given back), ends the
// program with code 0 on F10 or F11, and answers every other key with a hint for 1.5 s.
void ErrPauseF9(int row, int bg, int fg, std::string& text, plat::KeyCode& key);
void ErrPauseF9(int row, int bg, int fg, const std::string& text, plat::KeyCode& key);
// Shows the text with saving and puts colours and cursor back at once; the line stays.
void MsgLineShow(int row, int bg, int fg, std::string& text);
void MsgLineShow(int row, int bg, int fg, const std::string& text);
// Blanks columns 1 to 79 of the row in the current colours; the cursor ends at column 1.
void ClearLine(int row);

// The error beep before fault messages; never waits. It honours gBeepOn and counts the
// beeps given against a limit, which is set so that it never sounds.
void Beep2();
int BeepCount();
// Calls of Beep2, sounding or not (the warnings the program meant to give).
int Beep2Calls();

// Empties the save table and the beep count (program start and every test).
void ResetMsgLines();
