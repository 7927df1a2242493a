// The product's image lists, in pairs of 16 and 24 pixels with the same pictures in the same
// order. The pictures are drawn by the program; menu items and toolbar buttons of the main
// window name them by these indexes (later items add theirs after the last).
#pragma once

#include <QObject>

namespace forms {
class TImageList;
} // namespace forms

namespace shell {

enum TMainImage {
  imgConnect = 0,
  imgDisconnect = 1,
  imgExit = 2,
  imgHelp = 3,
  imgAbout = 4,
  imgCascade = 5,
  imgTile = 6,
  imgPreferences = 7,
  imgUsersAccess = 8,
  imgTip = 9,
  imgHistory = 10,
  imgPassword = 11,
  imgConnParameters = 12,
  imgMessages = 13,
  // The modules and the administration's own items: a letter on a coloured tile.
  imgPupil = 14,
  imgEmployee = 15,
  imgStudyPlan = 16,
  imgTestResult = 17,
  imgAttestation = 18,
  imgSchedule = 19,
  imgTeachingLoad = 20,
  imgMicroregion = 21,
  imgOrders = 22,
  imgSz = 23,
  imgStatistics = 24,
  imgCheck = 25,
  imgPassport = 26,
  imgMainImageCount
};

class TdmImages : public QObject {
  Q_OBJECT

 public:
  // The first module made becomes dmImages.
  explicit TdmImages(QObject* owner = nullptr);
  ~TdmImages() override;

  forms::TImageList* ilMain;
  forms::TImageList* ilMain24;
  // The pictures of report folders and layouts, added as the report menus are built.
  forms::TImageList* ilReportButtons;
  forms::TImageList* ilReportButtons24;
};

} // namespace shell

extern shell::TdmImages* dmImages;
