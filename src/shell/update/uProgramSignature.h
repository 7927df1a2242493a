// Program files stored in the database for an upgrade are installed only when the publisher's
// Ed25519 signature over the product, the program's file name and the file verifies with the
// public key that came with the program.
// The key is a setting beside the program (ini file, section "UPDATE", value "PUBLIC_KEY": the
// 32 bytes of the key in base64), so whoever may replace the program decides whose files it
// accepts; without a key nothing is installed.
#pragma once

#include <QByteArray>
#include <QString>

namespace shell {

enum class TSignatureCheck {
  Valid,
  NoKey,        // no usable public key is set
  NoSignature,  // the file carries no signature
  Invalid,      // the signature does not belong to this file and key
};

// The public key of the ini file; empty when none is set or the value is no Ed25519 key.
QByteArray ProgramPublicKey(const QString& iniFileName);
// What the publisher signs: the product (its prefix, "TAVN"), the program's file name and the
// file, so that a file signed for another product or another program of the same publisher
// never passes for this one:
//   "TAVN-PROGRAM\n" <product> "\n" <file name> "\n" <body>
// Empty when a name holds a line break (it could shift the parts).
QByteArray SignedProgramData(const QString& product, const QString& fileName,
                             const QByteArray& body);
TSignatureCheck CheckProgramSignature(const QString& product, const QString& fileName,
                                      const QByteArray& body, const QByteArray& signature,
                                      const QByteArray& publicKey);
// The message the user is shown for a check that failed.
QString SignatureCheckText(TSignatureCheck check);

} // namespace shell
