// Toolbar pictures in pairs of 16 and 24 pixels, and the icon of a window opened from an item.
#include <QtTest>

#include "TestMain.h"
#include "uToolbar.h"

using namespace forms;

namespace {

QPixmap filled(const QColor& colour, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(colour);
  return pixmap;
}

// A data module with the pair ilMain / ilMain24 and a list without partner.
struct Images {
  QObject owner;
  TImageList* ilMain = new TImageList("ilMain", 16, 16, &owner);
  TImageList* ilMain24 = new TImageList("ilMain24", 24, 24, &owner);
  TImageList* ilSingle = new TImageList("ilSingle", 16, 16, &owner);
  Images() {
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
      ilMain->Add(filled(colour, 16));
      ilMain24->Add(filled(colour, 24));
    }
  }
};

QSize iconSize(const QAction* item) {
  const QList<QSize> sizes = item->icon().availableSizes();
  return sizes.isEmpty() ? QSize() : sizes.first();
}

} // namespace

class TestToolbar : public QObject {
  Q_OBJECT

 private slots:
  void sizedListIsThePartner_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");
    QTest::newRow("16 to 24") << "ilMain" << 24 << "ilMain24";
    QTest::newRow("24 to 16") << "ilMain24" << 16 << "ilMain";
    QTest::newRow("16 stays") << "ilMain" << 16 << "ilMain";
    QTest::newRow("24 stays") << "ilMain24" << 24 << "ilMain24";
    QTest::newRow("any other size is the small one") << "ilMain24" << 32 << "ilMain";
    QTest::newRow("no partner") << "ilSingle" << 24 << "ilSingle";
  }
  void sizedListIsThePartner() {
    QFETCH(QString, list);
    QFETCH(int, size);
    QFETCH(QString, expected);
    Images images;
    auto* source = images.owner.findChild<TImageList*>(list);
    QCOMPARE(GetSizedImageList(source, size)->objectName(), expected);
    QVERIFY(GetSizedImageList(nullptr, 24) == nullptr);
  }

  void containerSwitchesEveryItemToTheOtherSize() {
    Images images;
    TTBItemContainer container("bicMain", nullptr);
    container.SetImages(images.ilMain);
    auto* refresh = container.Add(new TTBItem("biRefresh", "Оновити дані", 0, nullptr));
    auto* more = new TTBSubmenuItem("bsiMore", "Ще", 1, nullptr);
    container.Add(more);
    auto* nested = more->Add(new TTBItem("biNested", "Вкладений", 2, nullptr));
    QCOMPARE(iconSize(refresh), QSize(16, 16));
    QCOMPARE(iconSize(nested), QSize(16, 16));

    SetItemContainerImagesSize(&container, 16, 24);
    QCOMPARE(container.Images(), images.ilMain24);
    QCOMPARE(iconSize(refresh), QSize(24, 24));
    QCOMPARE(iconSize(nested), QSize(24, 24));
    SetItemContainerImagesSize(&container, 24, 24);  // equal sizes: nothing
    QCOMPARE(container.Images(), images.ilMain24);
    SetItemContainerImagesSize(&container, 24, 16);
    QCOMPARE(iconSize(nested), QSize(16, 16));
  }

  void toolbarTakesTheSizeOfItsList() {
    Images images;
    TTBToolbar toolbar("tbtMain");
    toolbar.SetImages(images.ilMain);
    auto* item = new TTBItem("biSave", "Зберегти", 1, &toolbar);
    toolbar.addAction(item);
    SetToolbarImagesSize(&toolbar, 16, 24);
    QCOMPARE(toolbar.iconSize(), QSize(24, 24));
    QCOMPARE(iconSize(item), QSize(24, 24));
  }

  void windowIconComesFromTheItemsHolder() {
    Images images;
    TTBItemContainer container("bicMain", nullptr);
    container.SetImages(images.ilMain);
    auto* item = new TTBItem("biPupils", "Учні", 2, nullptr);
    container.Add(item);
    QWidget window;
    LoadItemIcon(&window, item);
    QCOMPARE(window.windowIcon().pixmap(16, 16).toImage().pixelColor(5, 5), QColor(Qt::blue));

    // A picture of the item's own list wins over its holder's.
    TImageList own("ilOwn", 16, 16, nullptr);
    own.Add(filled(Qt::yellow, 16));
    own.Add(filled(Qt::yellow, 16));
    own.Add(filled(Qt::yellow, 16));
    item->SetImages(&own);
    LoadItemIcon(&window, item);
    QCOMPARE(window.windowIcon().pixmap(16, 16).toImage().pixelColor(5, 5), QColor(Qt::yellow));
  }

  void itemsInMenusAndSubmenusFindTheirList() {
    Images images;
    TTBPopupMenu popup("pmMain");
    popup.SetImages(images.ilMain);
    auto* inPopup = popup.Add(new TTBItem("miOne", "Один", 1, nullptr));
    QCOMPARE(ItemImageList(qobject_cast<TTBItem*>(inPopup)), images.ilMain);

    TTBItemContainer container("bicView", nullptr);
    container.SetImages(images.ilMain24);
    auto* submenu = new TTBSubmenuItem("bsiView", "Вигляд", -1, nullptr);
    container.Add(submenu);
    auto* inSubmenu =
        qobject_cast<TTBItem*>(submenu->Add(new TTBItem("biTwo", "Два", 0, nullptr)));
    QCOMPARE(ItemImageList(inSubmenu), images.ilMain24);

    TTBToolbar toolbar("tbtModule");
    toolbar.SetImages(images.ilMain);
    auto* onToolbar = new TTBItem("biThree", "Три", 0, &toolbar);
    QCOMPARE(GetItemToolbar(onToolbar), &toolbar);
    QCOMPARE(ItemImageList(onToolbar), images.ilMain);
  }

  void windowIconUnchangedWithoutPicture() {
    Images images;
    TTBItemContainer container("bicMain", nullptr);
    container.SetImages(images.ilMain);
    auto* noPicture = container.Add(new TTBItem("biNone", "Без малюнка", -1, nullptr));
    auto* orphan = new TTBItem("biOrphan", "Без списку", 1, nullptr);  // nothing holds it
    QWidget window;
    const QIcon before(filled(Qt::magenta, 16));
    window.setWindowIcon(before);
    LoadItemIcon(&window, noPicture);
    LoadItemIcon(&window, orphan);
    LoadItemIcon(&window, nullptr);
    QCOMPARE(window.windowIcon().pixmap(16, 16).toImage().pixelColor(5, 5),
             QColor(Qt::magenta));
    delete orphan;
  }

  void stretchedListKeepsOrderAndMasksTheCornerColour() {
    TImageList source("ilSource", 16, 16, nullptr);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);                   // the background, as in pixel (1, 1)
    picture.setPixelColor(8, 8, Qt::black);
    source.Add(QPixmap::fromImage(picture));
    source.Add(filled(Qt::red, 16));
    TImageList dest("ilDest", 24, 24, nullptr);
    dest.Add(filled(Qt::green, 24));
    StretchImageList(&source, &dest);
    QCOMPARE(dest.Count(), 2);
    const QImage first = dest.Picture(0).toImage();
    QCOMPARE(first.size(), QSize(24, 24));
    QCOMPARE(first.pixelColor(1, 1).alpha(), 0);
    QCOMPARE(dest.Picture(1).size(), QSize(24, 24));
  }
};

TAVN_TEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
