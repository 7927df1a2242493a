// The fuzz targets of the readers of received files: the structure document, the package
// archive (its content check and its extraction) and the opener of temporary tables. Each
// aborts on a result that must not happen; a refusal with an error is a good answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArray>

namespace tavn::exchange::fuzz {

int FuzzStructureDoc(const std::uint8_t* data, std::size_t size);
int FuzzPackZip(const std::uint8_t* data, std::size_t size);
int FuzzTmpTable(const std::uint8_t* data, std::size_t size);
// The headers of a package file (LoadInfoFromPackHeader).
int FuzzPackHeader(const std::uint8_t* data, std::size_t size);
// A decrypted package received: unpacked, its tables opened, its signatures checked.
int FuzzReceive(const std::uint8_t* data, std::size_t size);

// Seed inputs of each target.
std::vector<QByteArray> StructureSeeds();
std::vector<QByteArray> PackZipSeeds();
std::vector<QByteArray> TmpTableSeeds();
std::vector<QByteArray> PackHeaderSeeds();
// A package the school signed (accepted), and variants.
std::vector<QByteArray> ReceiveSeeds();

} // namespace tavn::exchange::fuzz
