/* libcrovan.so: the smart-card library of Тарвін over PC/SC (pcsc-lite).
 *
 * The program loads the library by file name and binds these routines by name. Every routine
 * takes the library context first (allocated by APIH_InitLibrary) and, unless said otherwise,
 * returns 1 on success and 0 on failure, the cause being left in the context: the last PC/SC
 * result when it is non-zero, else the status word SW1 * 256 + SW2 of the last card command.
 * APIH_GetLastErrorMessage gives its text. The library shows nothing, raises nothing, starts no
 * thread and logs nothing: no PIN, PUK or key leaves it but on the way to the card or the caller.
 *
 * Threads: the library keeps one receive buffer of 300 bytes for the whole process and one
 * lock; see the note before the routines. Pointers the library hands out (reader names) stay
 * valid only until the reader table is rebuilt or freed.
 *
 * Texts are UTF-8.
 */
#ifndef TAVN_CROVAN_H
#define TAVN_CROVAN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(CROVAN_BUILDING_LIBRARY)
#define CROVAN_API __attribute__((visibility("default")))
#else
#define CROVAN_API
#endif

#pragma pack(push, 1)

/* One reader of the reader table, 264 bytes. */
typedef struct CrovanReaderEntry {
  char name[256];    /* zero-terminated, at most 255 bytes */
  uint32_t protocol; /* active protocol of the connected card (1 = T=0, 2 = T=1) */
  uint32_t card;     /* card handle of the connected card */
} CrovanReaderEntry;

/* The library context. The host reads lastResult, sw1/sw2 and readerCount and may write
 * activeReader directly. The fields keep their places; the reader-table pointer is as wide as
 * a pointer of the platform (8 bytes on 64-bit Linux, so the context is 23 bytes there). */
typedef struct CrovanContext {
  uint32_t context;      /* offset 0: the PC/SC context of APIX_DeviceOpen */
  int32_t lastResult;    /* offset 4: result of the last PC/SC call, 0 = success */
  uint8_t sw2;           /* offset 8: second status byte of the last card command */
  uint8_t sw1;           /* offset 9: first status byte; 0 again after a successful command */
  uint8_t activeReader;  /* offset 10: index of the reader every connection and card call uses */
  uint32_t readerCount;  /* offset 11: entries of the reader table */
  CrovanReaderEntry* readers; /* offset 15: the reader table, or null */
} CrovanContext;

/* Filled by API_SCGetReaderState, 305 bytes. */
typedef struct CrovanReaderState {
  char name[256];      /* offset 0 */
  uint32_t state;      /* offset 256: pcsc-lite's card state bits (SCARD_PRESENT, ...) */
  uint8_t atr[33];     /* offset 260 */
  uint32_t nameLength; /* offset 293: set to 256 by the library before the call */
  uint32_t atrLength;  /* offset 297: in: room for the ATR (at most 33), out: its length */
  uint32_t protocol;   /* offset 301 */
} CrovanReaderState;

#pragma pack(pop)

/* Every routine below except APIH_GetLibraryVersion and APIH_InitLibrary holds the library
 * lock for its whole run: a second thread calling in meanwhile waits. "Buffer" marks the
 * routines whose card answers pass through the one receive buffer of the process (300 bytes,
 * wiped after every answer); the lock is what keeps two threads from sharing it at once. */

/* --- Context, readers and connection --- */

/* The text of the last failure of the context (UTF-8, static): the PC/SC result's text when it
 * is non-zero, else the status word's. Lock. */
CROVAN_API const char* APIH_GetLastErrorMessage(CrovanContext* ctx);
/* "2.0." and the build number of the library (year*2^20 + month*2^16 + day*2^11 + hour*2^6 +
 * minute of its build); one static text. No lock needed. */
CROVAN_API const char* APIH_GetLibraryVersion(void);
/* The name of reader `index`, or null when index >= reader count. Lock. */
CROVAN_API const char* APIH_GetReaderName(CrovanContext* ctx, uint16_t index);
/* Allocates a context with every field zero and stores its address. */
CROVAN_API void APIH_InitLibrary(CrovanContext** ctx);
/* Frees the reader table; the context then holds none. Lock. */
CROVAN_API void APIH_SCardDeleteName(CrovanContext** ctx);
/* Rebuilds the reader table from a PC/SC multi-string of `length` bytes. Only names whose
 * terminating zero lies within the length count: a buffer without one holds no readers.
 * Names past 255 bytes are cut. Returns 0 only when memory runs out. Lock. */
CROVAN_API int APIH_SCardGenerateName(CrovanContext* ctx, const char* readers, uint32_t length);
/* Makes `index` the active reader when it is below the reader count, else leaves it. Lock. */
CROVAN_API void APIH_SetActiveReader(CrovanContext* ctx, uint8_t index);
/* Frees the reader table and the context and clears the pointer. Does not release the PC/SC
 * context: close the device first. Lock. */
CROVAN_API void APIH_UninitLibrary(CrovanContext** ctx);

/* Establishes the PC/SC context (user scope). Lock. */
CROVAN_API int APIX_DeviceOpen(CrovanContext* ctx);
/* Releases the PC/SC context. Lock. */
CROVAN_API int APIX_DeviceClose(CrovanContext* ctx);
/* Lists the readers into the reader table (300 bytes of names at most). Lock. */
CROVAN_API int APIX_GetListDevices(CrovanContext* ctx);
/* Connects the card in the active reader, exclusively, T=0 or T=1. A call whose active reader
 * names no entry of the table fails ("Вказане ім’я рідера не прийнято."), here and in every
 * routine that uses the active reader. Lock. */
CROVAN_API int APIX_DeviceConnect(CrovanContext* ctx);
/* Disconnects the card of the active reader, resetting it. Lock. */
CROVAN_API int APIX_DeviceDisconnect(CrovanContext* ctx);
/* Disconnects with reset and connects again (a new card session). Lock. */
CROVAN_API int APIX_DeviceReconnect(CrovanContext* ctx);

CROVAN_API int API_SCOpen(CrovanContext* ctx);       /* the routine of APIX_DeviceOpen */
CROVAN_API int API_SCClose(CrovanContext* ctx);      /* the routine of APIX_DeviceClose */
CROVAN_API int API_SCConnect(CrovanContext* ctx);    /* the routine of APIX_DeviceConnect */
CROVAN_API int API_SCDisconnect(CrovanContext* ctx); /* the routine of APIX_DeviceDisconnect */
/* The status of the card in the active reader. Lock. */
CROVAN_API int API_SCGetReaderState(CrovanContext* ctx, CrovanReaderState* state);
/* The event state of the active reader (SCARD_STATE_EMPTY 10h, SCARD_STATE_PRESENT 20h, ...),
 * asked unaware of the current state with a 200 ms time-out; succeeds only on a result of
 * exactly 0 (a time-out fails). Lock, held for the wait. */
CROVAN_API int API_SCGetReaderStateEvent(CrovanContext* ctx, uint32_t* eventState);
/* The raw PC/SC reader multi-string into the caller's buffer and length. Lock. */
CROVAN_API int API_SCReadersList(CrovanContext* ctx, char* buffer, uint32_t* length);

/* --- Card commands ---
 * Each succeeds only when the card answers SW1 = 90h; SW1 is then 0 in the context. A command
 * the library refuses before sending anything (a missing argument, a length or offset out of
 * range) fails with "Один чи декілька поданих параметрів не можуть правильно
 * інтерпретуватися."; an answer shorter than the data the call hands back fails with "Була
 * визначена внутрішня помилка зв’язку." and leaves the output untouched. PINs and PUKs are
 * zero-terminated texts; their first 8 bytes are sent, zero-padded, and are wiped from the
 * library's memory after the command. */

/* SELECT 3F00, SELECT 1000, VERIFY PIN (reference 12h). Buffer, lock. */
CROVAN_API int APIX_VerifyUserPIN(CrovanContext* ctx, const char* pin);
/* SELECT 1000, VERIFY PUK (reference 15h). Buffer, lock. */
CROVAN_API int APIX_VerifyUserPUK(CrovanContext* ctx, const char* puk);
/* SELECT 3F00, SELECT 1000, CHANGE REFERENCE DATA of the PIN. Buffer, lock. */
CROVAN_API int APIX_ChangeUserPIN(CrovanContext* ctx, const char* oldPin, const char* newPin);
/* SELECT 3F00, SELECT 1000, CHANGE REFERENCE DATA of the PUK. Buffer, lock. */
CROVAN_API int APIX_ChangeUserPUK(CrovanContext* ctx, const char* oldPuk, const char* newPuk);
/* SELECT 3F00, SELECT 1000, the PUK and a new PIN: unblocks the PIN. Buffer, lock. */
CROVAN_API int APIX_UserVerifyPukAndChangePin(CrovanContext* ctx, const char* puk,
                                              const char* newPin);
/* GET CHALLENGE: 8 random bytes of the card. Buffer, lock. */
CROVAN_API int APIX_GetRandom(CrovanContext* ctx, uint8_t* output /* 8 bytes */);
/* The card serial to bytes 0-7, the card's text (at most 252 bytes) from byte 11 on with a zero
 * byte after it; bytes 8-10 are left alone. Buffer, lock. */
CROVAN_API int APIX_GetCardData(CrovanContext* ctx, uint8_t* output /* 264 bytes */);
/* The scrambled fields of 20 bytes, read and descrambled. Buffer, lock. */
CROVAN_API int APIX_GetUserLoginDB(CrovanContext* ctx, uint8_t* output /* 20 bytes */);
CROVAN_API int APIX_GetUserPasswordDB(CrovanContext* ctx, uint8_t* output /* 20 bytes */);
CROVAN_API int APIX_GetUserLoginOS(CrovanContext* ctx, uint8_t* output /* 20 bytes */);
CROVAN_API int APIX_GetUserPasswordOS(CrovanContext* ctx, uint8_t* output /* 20 bytes */);
/* The operating-system login and password, scrambled and written. Buffer, lock. */
CROVAN_API int APIX_SetUserLoginOS(CrovanContext* ctx, const uint8_t* data /* 20 bytes */);
CROVAN_API int APIX_SetUserPasswordOS(CrovanContext* ctx, const uint8_t* data /* 20 bytes */);
/* `count` bytes of personal data file `type` (1 or 2) from `offset`, descrambled; refused
 * without a command when offset + count passes 150 bytes. Read a field back with the offset
 * and count it was written with. Buffer, lock. */
CROVAN_API int APIX_GetUserData(CrovanContext* ctx, uint8_t* output, int offset, int count,
                                int type);
/* Writes personal data file 1, scrambled; refused without a command past 150 bytes. Buffer,
 * lock. */
CROVAN_API int APIX_SetUserPersonalData(CrovanContext* ctx, const uint8_t* data, int offset,
                                        int count);
/* The private key (1..255 bytes), descrambled. Buffer, lock. */
CROVAN_API int APIX_GetUserPrivateKey(CrovanContext* ctx, uint8_t* output, int length);
/* The software public key (1..255 bytes), as stored. Buffer, lock. */
CROVAN_API int APIX_GetPublicKeySoft(CrovanContext* ctx, uint8_t* output, int length);
/* Record 1 of the key record file, 50 bytes. Buffer, lock. */
CROVAN_API int APIX_GetPublicKeyHard(CrovanContext* ctx, uint8_t* output /* 50 bytes */);
/* Signs a 32-byte hash on the card: the hash goes reversed, the 48-byte answer comes back
 * reversed. Buffer, lock. */
CROVAN_API int APIX_SignData(CrovanContext* ctx, const uint8_t* hash /* 32 bytes */,
                             uint8_t* output /* 48 bytes */);
/* GOST 28147-89 gamma with feedback under the card's key: `length` (a multiple of 8, at most
 * 240) bytes with an 8-byte synchro to `length` bytes of output. Buffer, lock. */
CROVAN_API int APIX_EncryptData(CrovanContext* ctx, const uint8_t* data, int length,
                                const uint8_t* synchro /* 8 bytes */, uint8_t* output);
CROVAN_API int APIX_DecryptData(CrovanContext* ctx, const uint8_t* data, int length,
                                const uint8_t* synchro /* 8 bytes */, uint8_t* output);
/* The card's 8-byte MAC (imitation insert) of `length` bytes (a multiple of 8, at most 240).
 * Buffer, lock. */
CROVAN_API int APIX_MACData(CrovanContext* ctx, const uint8_t* data, int length,
                            uint8_t* output /* 8 bytes */);

#ifdef __cplusplus
}
#endif

#endif
