// TdmAlienPupil: the shared data module of the register of children living in the school's
// micro-district, one instance for all its users, counted: each user takes a use
// (AcquireDmAlienPupil) and gives it back (ReleaseDmAlienPupil); the last one frees it. The
// pupil list and card register a pupil as living there or not and delete a child card; the
// cards link children and pupils; the mismatches wizard copies pupils into their cards.
#pragma once

#include <memory>

#include <QObject>
#include <QString>

namespace ora {
class TOracleDataSetEx;
class TOracleQuery;
class TOracleSession;
} // namespace ora

namespace pupils {

class TdmAlienPupil : public QObject {
  Q_OBJECT

 public:
  explicit TdmAlienPupil(ora::TOracleSession* session, QObject* parent = nullptr);
  ~TdmAlienPupil() override;

  ora::TOracleSession* Session() const { return session_; }
  // "begin pck_child.pupil_register_alien(i_pupil_id => :pupil_id); end;"
  ora::TOracleQuery* oqryPupilRegisterAlien() const { return oqryPupilRegisterAlien_.get(); }
  // "begin pck_child.pupil_deregister_alien(i_pupil_id => :pupil_id); end;"
  ora::TOracleQuery* oqryPupilDeRegisterAlien() const { return oqryPupilDeRegisterAlien_.get(); }
  // "begin pck_child.mc_alien_delete(i_mc_alien_id => :mc_alien_id); end;"
  ora::TOracleQuery* oqryDeleteAlien() const { return oqryDeleteAlien_.get(); }
  // pck_child.alien_became_pupil(:mc_alien_id, :pupil_id): a child of the register became
  // this pupil.
  ora::TOracleQuery* oqryAlienCopyPupil() const { return oqryAlienCopyPupil_.get(); }
  // pck_child.pupil_merge_alien(:pupil_id, :mc_alien_id): links a card to a pupil.
  ora::TOracleQuery* oqryPupilMergeAlien() const { return oqryPupilMergeAlien_.get(); }
  // pck_child.pupil_copy_alien(:pupil_id): the pupil's shared fields into his card.
  ora::TOracleQuery* oqryPupilCopyAlien() const { return oqryPupilCopyAlien_.get(); }
  // pck_child.pupil_left_microregion(:mc_alien_id): the child left the micro-district.
  ora::TOracleQuery* oqryPupilLeftMicroregion() const { return oqryPupilLeftMicroregion_.get(); }
  // pck_child.pupils_copy_alien(:pupils_ids): the same copy for the pupils whose ids the text
  // lists, joined by ", " (the server splits them into an array and checks each).
  ora::TOracleQuery* oqryManyPupilsCopyAlien() const { return oqryManyPupilsCopyAlien_.get(); }
  // MC_CHILD_ID, MC_ALIEN_ID of the pupil's registration (:pupil_id).
  ora::TOracleDataSetEx* odsIsAlsoChild() const { return odsIsAlsoChild_.get(); }
  // The child (:mc_alien_id) for a pupil card to take over.
  ora::TOracleDataSetEx* odsImportAlien() const { return odsImportAlien_.get(); }
  // The studying pupils whose linked, not departed card differs from them in name, sex or
  // birth date; IS_CHECKED (1) marks the rows chosen.
  ora::TOracleDataSetEx* odsDifferences() const { return odsDifferences_.get(); }

 private:
  ora::TOracleSession* session_;
  std::unique_ptr<ora::TOracleQuery> oqryPupilRegisterAlien_;
  std::unique_ptr<ora::TOracleQuery> oqryPupilDeRegisterAlien_;
  std::unique_ptr<ora::TOracleQuery> oqryDeleteAlien_;
  std::unique_ptr<ora::TOracleQuery> oqryAlienCopyPupil_;
  std::unique_ptr<ora::TOracleQuery> oqryPupilMergeAlien_;
  std::unique_ptr<ora::TOracleQuery> oqryPupilCopyAlien_;
  std::unique_ptr<ora::TOracleQuery> oqryPupilLeftMicroregion_;
  std::unique_ptr<ora::TOracleQuery> oqryManyPupilsCopyAlien_;
  std::unique_ptr<ora::TOracleDataSetEx> odsIsAlsoChild_;
  std::unique_ptr<ora::TOracleDataSetEx> odsImportAlien_;
  std::unique_ptr<ora::TOracleDataSetEx> odsDifferences_;
};

// The shared instance; without one: "Не ініціалізовано форму dmAlienPupil".
TdmAlienPupil* GetDmAlienPupil();
// Makes the instance on the program's session when there is none and counts one more use.
void AcquireDmAlienPupil();
// Counts one use less; the last frees the instance.
void ReleaseDmAlienPupil();
// How many uses are taken (0 without an instance).
int DmAlienPupilUseCount();

// Removes the pupil's registration as living in the micro-district and commits; server errors
// go to the caller (nothing committed).
bool PupilDeRegisterAlien(const QString& pupilId);
// After the question "Впевнені, що хочете видалити анкету дитини мікрорайону, що відповідає
// цьому учневі?" deletes the child card as it was read (its version) and commits; false when
// the user said no. A card another user changed or deleted meanwhile is refused (ORA-20010).
bool DeleteAlienAnketa(const QString& alienId, const QString& rowVersion);

} // namespace pupils
