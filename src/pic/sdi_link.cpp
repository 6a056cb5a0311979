/*
 * Dispatches each byte operation of an SdiLink to the Tulp routine when tulp is set, or else to
 * the Zulp routine with the link's selector, so routines for both layers are written once against
 * SdiLink.
 */
#include "pic/sdi_link.h"

#include "pic/tulp_com.h"
#include "pic/zulp_com.h"

void LinkIni(const SdiLink& link, int baud) {
  if (link.tulp) Tulp_ComIni(baud);
  else Zulp_ComIni(link.Sx, baud);
}

void LinkReset(const SdiLink& link) {
  if (link.tulp) Tulp_ComReset();
  else Zulp_ComReset(link.Sx);
}

void LinkPrint(const SdiLink& link, int noCheck, const std::string& text) {
  if (link.tulp) Tulp_Comprint(noCheck, text);
  else Zulp_ComPrint(link.Sx, noCheck, text);
}

void LinkWait(const SdiLink& link, int quiet, int count, int timeout, std::string& text, int& error) {
  if (link.tulp) Tulp_ComWait(quiet, count, timeout, text, error);
  else Zulp_ComWait(link.Sx, quiet, count, timeout, text, error);
}

int LinkLoc(const SdiLink& link) { return link.tulp ? Tulp_ComLoc() : Zulp_ComLoc(link.Sx); }
