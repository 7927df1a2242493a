#include "KlarnGlobal.h"

extern "C" const char* KlarnVersion() {
  return KLARN_VERSION_TEXT;
}
