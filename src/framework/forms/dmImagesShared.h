// The shared image lists, in pairs of 16 and 24 pixels with the same pictures in the same
// order. The pictures are drawn by the program itself; the indexes other windows name keep
// their meaning (for example 3 "save settings", 4 "restore", 18 "grid settings" of ilMain;
// 31 "operation group", 72 "denied", 73 "allowed", 127 "not set" of ilStudent).
#pragma once

#include <QIcon>
#include <QObject>

namespace forms {

class TImageList;

// Indexes of ilMain (and ilMain24) whose pictures say what an item does. A list's items add,
// edit, copy and delete with 0, 1, 2 and 6; a grid's own items insert (5) and delete (6); an
// editor saves with 3.
constexpr int kImageAdd = 0;
constexpr int kImageEdit = 1;
constexpr int kImageCopy = 2;
constexpr int kImageSave = 3;
constexpr int kImageInsert = 5;
constexpr int kImageDelete = 6;

class TdmImagesShared : public QObject {
  Q_OBJECT

 public:
  explicit TdmImagesShared(QObject* owner = nullptr);

  TImageList* ilMain;              // 79 pictures, 16 pixels
  TImageList* ilMain24;            // the same, 24 pixels
  TImageList* ilStudent;           // 128 pictures
  TImageList* ilStudent24;
  TImageList* ilPrivilegeButtons;  // 5 pictures, 16 pixels
  TImageList* ilReportButtons;     // filled by the report menus
  TImageList* ilReportButtons24;
};

// The program's emblem: the icon of every window that has none of its own.
QIcon ProgramEmblem();

// The one instance, made on first use and freed with the application.
TdmImagesShared& dmImagesShared();

} // namespace forms
