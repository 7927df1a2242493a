// The keyword worker of the paragraph editors and the protection of keyword items in the
// rich-text control, headless: an inserted item leaves the typing style as it was; deleting
// the item at the caret (also in a table cell) reports its tag and leaves the cell's other text;
// deleting an instance takes out every item of its attributes, in tables too; a value goes into
// every item of its tag; and the user's typing, Backspace, Delete, paste, drop and font change
// over an item are refused with nothing changed.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QtTest>

#include "RichViewEditLayout.h"
#include "TestMain.h"
#include "cDocumentWorker.h"
#include "cOrderEntity.h"
#include "uRtfReader.h"

using namespace orders;

namespace {

const QString kPupil = "PUPILNAME001";
const QString kClass = "PUPILCLASS01";

class Editor : public IMainFormMetod, public IKeywordDeleteListener {
 public:
  Editor() : worker(this) {
    sheet = CreateKeywordStyleSheet(nullptr);
    edit.SetStyle(sheet);
    edit.resize(600, 400);
    edit.show();
    worker.AddListener(this);
  }
  ~Editor() override { delete sheet; }
  TDBRichViewEditLayout* GetRichEdit() override { return &edit; }
  void KeywordDeleted(const QString& tag) override { deleted << tag; }

  // Each character as a key of its own, as a Ukrainian keyboard sends it.
  void type(const QString& text) {
    edit.setFocus();
    for (const QChar c : text) {
      const int key = c.unicode() < 128 && c.isLetterOrNumber() ? c.toUpper().unicode()
                      : c == u' '                               ? int(Qt::Key_Space)
                                                                : 0;
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
      QApplication::sendEvent(&edit, &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
      QApplication::sendEvent(&edit, &release);
    }
  }
  void caretAt(int position) {
    QTextCursor cursor(edit.document());
    cursor.setPosition(position);
    edit.setTextCursor(cursor);
  }
  // caption -> tag of every keyword item, in the order of the text.
  QStringList items() const {
    QStringList out;
    for (const TKeywordItem& item : edit.KeywordItems()) {
      QTextCursor text(edit.document());
      text.setPosition(item.From);
      text.setPosition(item.To, QTextCursor::KeepAnchor);
      out << text.selectedText() + "=" + item.Tag;
    }
    return out;
  }
  // "до Учень1.ПІБ після" with a table of one row: "Клас: " + the class's item, and the
  // pupil's item.
  void paragraphWithTable() {
    type("до ");
    worker.InsertKeyword("Учень1.ПІБ", kPupil);
    type(" після");
    edit.textCursor().insertBlock();
    worker.InsertTable(1, 2);
    QTextTable* table = edit.textCursor().currentTable();
    QVERIFY(table);
    caretAt(table->cellAt(0, 0).firstPosition());
    type("Клас: ");
    worker.InsertKeyword("Учень1.Клас", kClass);
    caretAt(table->cellAt(0, 1).firstPosition());
    worker.InsertKeyword("Учень1.ПІБ", kPupil);
  }
  QString cellText(int column) {
    QTextTable* table = nullptr;
    for (QTextFrame* frame : edit.document()->rootFrame()->childFrames())
      if ((table = qobject_cast<QTextTable*>(frame))) break;
    if (!table) return "<no table>";
    QTextCursor cell(edit.document());
    cell.setPosition(table->cellAt(0, column).firstPosition());
    cell.setPosition(table->cellAt(0, column).lastPosition(), QTextCursor::KeepAnchor);
    return cell.selectedText();
  }
  // The position inside the first keyword item: after its first character.
  int insideFirstItem() const { return edit.KeywordItems().value(0).From + 1; }

  TRVStyle* sheet;
  TDBRichViewEditLayout edit;
  CDocumentWorker worker;
  QStringList deleted;
};

} // namespace

class TestKeywordWorker : public QObject {
  Q_OBJECT

 private slots:
  // Text typed right after an inserted item is plain text, not part of the item nor in its
  // style; the item carries the keyword style and its tag.
  void insertedItemLeavesTypingPlain() {
    Editor e;
    e.type("Зарахувати ");
    e.worker.InsertKeyword("Учень1.ПІБ", kPupil);
    e.type(" до класу");
    QCOMPARE(e.edit.toPlainText(), QString("Зарахувати Учень1.ПІБ до класу"));
    QCOMPARE(e.items(), QStringList{"Учень1.ПІБ=" + kPupil});
    e.caretAt(e.edit.toPlainText().size());
    QCOMPARE(e.edit.CurTextStyleNo(), 0);
    e.caretAt(e.insideFirstItem());
    QCOMPARE(e.edit.CurTextStyleNo(), kKeywordStyleNo);
    // Written and read again, the item is still one, with its tag.
    const richtext::RtfReadResult read = [&] {
      QTextDocument again;
      return richtext::ReadRtf(e.edit.GetRtf(), again);
    }();
    QCOMPARE(read.linkCounts.value(kPupil), 1);
  }

  // Deleting at the caret: at top level the item goes and its tag is reported; in a cell the
  // same, and the cell keeps its other text.
  void deleteAtCaretReportsTheTag() {
    Editor e;
    e.paragraphWithTable();
    e.caretAt(e.insideFirstItem());
    QVERIFY(e.worker.HasTagAtCursor());
    e.worker.DeleteCurrentKeyword();
    QCOMPARE(e.deleted, QStringList{kPupil});
    QCOMPARE(e.edit.document()->firstBlock().text(), QString("до  після"));
    // The class's item in the first cell.
    const QList<TKeywordItem> left = e.edit.KeywordItems();
    QCOMPARE(left.size(), 2);
    e.caretAt(left[0].From + 2);
    e.worker.DeleteCurrentKeyword();
    QCOMPARE(e.deleted, (QStringList{kPupil, kClass}));
    QCOMPARE(e.cellText(0), QString("Клас: "));
    QCOMPARE(e.cellText(1), QString("Учень1.ПІБ"));
    // Nothing of it is undone by Ctrl+Z behind the editor's counters.
    e.edit.setFocus();
    QTest::keyClick(&e.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.cellText(0), QString("Клас: "));
  }

  // Deleting an instance takes every item of its attributes out, in cells too; the cells'
  // other text stays.
  void deletedInstanceTakesAllItsItems() {
    Editor e;
    e.paragraphWithTable();
    e.type(" ще ");
    e.worker.InsertKeyword("Учень1.Клас", kClass);
    struct Keys : ICacheUniqueID {
      void AddUniqueIDToCache(QStringList* cache) override {
        for (int i = 0; i < 20; ++i) *cache << QString("KEY%1").arg(i, 9, 10, QChar('0'));
      }
      void InfillCache(QStringList* cache) override {
        cache->clear();
        AddUniqueIDToCache(cache);
      }
    } keys;
    CManagerUniqueNumber manager(&keys);
    const TWrapperPStringObject entity("3", true);
    CDataNodeWithChild instance("Учень", &entity, 1, "INSTANCE0001", &manager);
    const TWrapperPStringObject name("301", false);
    const TWrapperPStringObject klass("304", false);
    instance.AddChild(kPupil, std::make_shared<CDataNodeWithChild>("ПІБ", &name, 2, kPupil,
                                                                  &manager));
    instance.AddChild(kClass, std::make_shared<CDataNodeWithChild>("Клас", &klass, 2, kClass,
                                                                  &manager));
    e.worker.UpdatePropertyInstance({nullptr, &instance});
    QCOMPARE(e.items(), QStringList());
    QCOMPARE(e.edit.document()->firstBlock().text(), QString("до  після"));
    QCOMPARE(e.cellText(0), QString("Клас: "));
    QCOMPARE(e.cellText(1), QString(" ще "));
  }

  // A value goes into every item of the tag, in cells too; the items stay items.
  void valueGoesIntoEveryItemOfTheTag() {
    Editor e;
    e.paragraphWithTable();
    QVERIFY(UpdateKeywordsByTag(&e.edit, {kPupil, "PUPIL0000042", "Ґудзь Олена Іванівна"}));
    QCOMPARE(e.items(), (QStringList{"Ґудзь Олена Іванівна=" + kPupil, "Учень1.Клас=" + kClass,
                                     "Ґудзь Олена Іванівна=" + kPupil}));
    // Tags compare on their first 12 characters, in cells as at top level (a stored text may
    // carry a longer link than the worker ever writes).
    Editor longer;
    const QByteArray link = "{\\field{\\*\\fldinst HYPERLINK \\\\l \"" +
                            (kPupil + "XYZ").toLatin1() + "\"}{\\fldrslt Uchen1}}";
    QVERIFY(longer.edit.LoadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard " + link +
                                "\\par\\trowd\\cellx2000\\pard\\intbl " + link +
                                "\\cell\\row\\pard\\par}"));
    QCOMPARE(longer.items().size(), 2);
    QVERIFY(UpdateKeywordsByTag(&longer.edit, {kPupil, QString(), "Петренко"}));
    QCOMPARE(longer.items(),
             (QStringList{"Петренко=" + kPupil + "XYZ", "Петренко=" + kPupil + "XYZ"}));
    // An empty value text never empties an item (it would be gone).
    QVERIFY(UpdateKeywordsByTag(&longer.edit, {kPupil, QString(), QString()}));
    QCOMPARE(longer.items().size(), 2);
  }

  // The user's edits that would break an item are refused with nothing changed; beside an
  // item they work as usual.
  void userEditsOverAnItemAreRefused_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("typing inside") << "type";
    QTest::newRow("Enter inside") << "enter";
    QTest::newRow("Backspace after") << "backspace";
    QTest::newRow("Delete before") << "delete";
    QTest::newRow("typing over a selection") << "overtype";
    QTest::newRow("cutting a selection") << "cut";
    QTest::newRow("pasting inside") << "paste";
    QTest::newRow("dropping inside") << "drop";
    QTest::newRow("the font of a selection") << "font";
  }

  void userEditsOverAnItemAreRefused() {
    QFETCH(QString, how);
    Editor e;
    e.type("до ");
    e.worker.InsertKeyword("Учень1.ПІБ", kPupil);
    e.type(" після");
    const QByteArray before = e.edit.GetRtf();
    const TKeywordItem item = e.edit.KeywordItems().value(0);
    e.edit.setFocus();
    if (how == "type" || how == "enter") {
      e.caretAt(item.From + 3);
      QTest::keyClick(&e.edit, how == "type" ? Qt::Key_A : Qt::Key_Return);
    } else if (how == "backspace") {
      e.caretAt(item.To);
      QTest::keyClick(&e.edit, Qt::Key_Backspace);
    } else if (how == "delete") {
      e.caretAt(item.From);
      QTest::keyClick(&e.edit, Qt::Key_Delete);
    } else if (how == "overtype" || how == "cut" || how == "font") {
      QTextCursor selection(e.edit.document());
      selection.setPosition(1);
      selection.setPosition(item.From + 2, QTextCursor::KeepAnchor);
      e.edit.setTextCursor(selection);
      if (how == "overtype") QTest::keyClick(&e.edit, Qt::Key_B);
      if (how == "cut") QTest::keyClick(&e.edit, Qt::Key_X, Qt::ControlModifier);
      if (how == "font") {
        QTimer::singleShot(0, [] {
          auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
          if (!dialog) return;
          for (QLineEdit* line : dialog->findChildren<QLineEdit*>())
            if (line->validator()) {
              line->selectAll();
              QTest::keyClicks(line, "20");
              QTest::keyClick(line, Qt::Key_Tab);
            }
          QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                            Qt::LeftButton);
        });
        e.edit.ShowFontDialog();
        // The plain text took the size; the item kept its style.
        e.caretAt(item.From + 1);
        QCOMPARE(e.edit.CurTextStyleNo(), kKeywordStyleNo);
        QCOMPARE(e.edit.textCursor().charFormat().fontPointSize(), 10.0);
        return;
      }
    } else if (how == "paste") {
      QApplication::clipboard()->setText("вставка");
      e.caretAt(item.From + 2);
      QTest::keyClick(&e.edit, Qt::Key_V, Qt::ControlModifier);
    } else if (how == "drop") {
      QTextCursor at(e.edit.document());
      at.setPosition(item.From + 3);
      const QPoint point = e.edit.cursorRect(at).center();
      QMimeData data;
      data.setText("впущене");
      QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(e.edit.viewport(), &enter);
      QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(e.edit.viewport(), &drop);
    }
    QCOMPARE(e.edit.GetRtf(), before);
    QCOMPARE(e.items(), QStringList{"Учень1.ПІБ=" + kPupil});
  }

  // Beside an item the same edits work, and what they type is no part of it.
  void editsBesideAnItemWork() {
    Editor e;
    e.type("до ");
    e.worker.InsertKeyword("Учень1.ПІБ", kPupil);
    const TKeywordItem item = e.edit.KeywordItems().value(0);
    e.edit.setFocus();
    e.caretAt(item.From);
    QTest::keyClick(&e.edit, Qt::Key_Backspace);
    e.caretAt(item.To - 1);
    e.edit.moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(" вставка");
    QTest::keyClick(&e.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e.edit.toPlainText(), QString("доУчень1.ПІБ вставка"));
    QCOMPARE(e.items(), QStringList{"Учень1.ПІБ=" + kPupil});
  }
};

TAVN_TEST_MAIN(TestKeywordWorker)
#include "tst_keywordworker.moc"
