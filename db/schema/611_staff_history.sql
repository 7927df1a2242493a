-- A privilege of an employee that is granted only on a document (a certificate of a
-- participant of combat, of a disability): the card asks for the document when it is ticked.
alter table tavn.dict_emp_privilege add column is_need_document smallint default 0 not null;
alter table tavn.dict_emp_privilege add constraint ch_dict_emp_privilege_need_document
  check (is_need_document in (0, 1));
