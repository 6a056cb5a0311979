/*
 * Maps the selector's low byte onto the four road tables.
 */
#include "access/sx_road.h"

const SxRoad* SxRoadOf(int Sx) {
  static const SxRoad* const kRoads[] = {&kSxRoadPc, &kSxRoadHost, &kSxRoadTunnel, &kSxRoadUdp};
  const int low = Sx & 0xFF;
  return low < 4 ? kRoads[low] : nullptr;
}
