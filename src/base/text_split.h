// Small text routines that the file readers share: cutting paths, comments, tokens,
// words, key=value pairs and bit lists out of a line, and the date text of log lines.
// Positions are counted from 1, as the readers that call these keep them.
#pragma once
#include <cstdint>
#include <string>

// Folder before the last backslash (without it) and the name after it; no backslash
// gives an empty folder and the whole path as the name.
void SplitPath(const std::string& path, std::string& folder, std::string& name);
// Text before the first apostrophe and the comment after it; none gives an empty comment.
void SplitComment(const std::string& line, std::string& text, std::string& comment);

// From pos, skips delimiters and takes the token up to the next delimiter: found 1 and
// pos just behind that delimiter. A token that runs to the end of the text gives found 0
// and pos behind the end; nothing left gives an empty token and found 0.
void GetToken(const std::string& text, int& pos, const std::string& delims, std::string& token,
              int& found);
// GetToken over the text with a blank appended and the delimiters blank, comma and tab,
// so that a last word is found as well.
void GetWord(const std::string& text, int& pos, std::string& word, int& found);

// A list such as "1,3,5-7": bit v - base set for every value v named. The caller's list
// is trimmed. A value whose bit lies outside 0 to 31 gives mask 0 and error 1.
void StrToBitMask(std::string& list, int base, int& mask, int& error);

// Skips blanks, tabs and commas, then reads the signed integer of the following digits
// and signs; pos ends behind it. A position past the end finds nothing (found 0).
void GetNextInt(const std::string& text, int& pos, int& value, int& found);
// Skips blanks, tabs and commas, then reads the text between the next pair of double
// quotes; pos ends behind the closing quote. Any other character first gives found 0.
void GetQuoted(const std::string& text, int& pos, std::string& str, int& found);
// Every comma and tab becomes a blank.
void CommaTabToSpace(std::string& text);
// Takes the first blank-delimited word off the line (the line keeps the rest, leading
// blanks removed) and splits it at "=" into name and value; without "=" both are empty.
void SplitKeyVal(std::string& line, std::string& word, std::string& name, std::string& value);

// "dd/mm/yy hh:mm" of an instant given in seconds since 1 January 1970, no time-zone change.
void UnixTimeStr(int64_t seconds, std::string& text);
