// The tables, views and procedures of the kernel's test structures (fixtures/Kernel.xml and
// KernelPlain.xml), made in each database a test sends packages from or receives them into.
#pragma once

namespace tavn::exchange::test {

// What both databases get: the tables of the structures' tests, their views and procedures.
inline constexpr char kSchema[] = R"(
create schema tst_kx;
grant usage on schema tst_kx to tavn_user;
create table tst_kx.pupil (pupil_id varchar(12) primary key, school_id integer not null,
  surname varchar(60), born timestamp(0), height numeric(6,2), weight real, photo bytea,
  note text, sign_id varchar(12));
create table tst_kx.pupil_doc (doc_id varchar(12) primary key, pupil_id varchar(12) not null,
  school_id integer not null, doc_number varchar(20), issued timestamp(0), sign_id varchar(12));
create table tst_kx.note (note_id varchar(12) primary key, text varchar(100));
create table tst_kx.item (item_id varchar(12) primary key, amount numeric(10,3), text varchar(100));
create table tst_kx.pack_plain (pack_id varchar(20));
create table tst_kx.calls (name varchar(30) primary key, count integer not null);
insert into tst_kx.calls values ('crypt_key', 0);
create view tst_kx.v_pupil as
  select pupil_id, school_id, surname, born, height, weight, photo, note,
         cast(null as varchar(12)) as sign_id
    from tst_kx.pupil where school_id = pck_setting.get_school_id();
create view tst_kx.v_pupil_doc as
  select doc_id, pupil_id, school_id, doc_number, issued, cast(null as varchar(12)) as sign_id
    from tst_kx.pupil_doc where school_id = pck_setting.get_school_id();
create view tst_kx.v_pack_info as
  select get_unique_12() as pack_id, pck_setting.get_school_id() as school_id,
         localtimestamp(0) as pack_created, cast(null as varchar(12)) as sign_id;
grant select on all tables in schema tst_kx to tavn_user;
create procedure tst_kx.pupil_ins(i_pupil_id varchar, i_school_id integer, i_surname varchar,
  i_born timestamp, i_height numeric, i_weight real, i_photo bytea, i_note text,
  i_sign_id varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp as $$
begin
  perform pck_exchange.check_import_school(i_school_id);
  insert into tst_kx.pupil values (i_pupil_id, i_school_id, i_surname, i_born, i_height,
                                   i_weight, i_photo, i_note, i_sign_id);
end $$;
create procedure tst_kx.pupil_doc_ins(i_doc_id varchar, i_pupil_id varchar, i_school_id integer,
  i_doc_number varchar, i_issued timestamp, i_sign_id varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp as $$
begin
  perform pck_exchange.check_import_school(i_school_id);
  insert into tst_kx.pupil_doc values (i_doc_id, i_pupil_id, i_school_id, i_doc_number,
                                       i_issued, i_sign_id);
end $$;
create procedure tst_kx.pack_info_ins(i_pack_id varchar, i_school_id integer,
  i_pack_created timestamp, i_sign_id varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp as $$
begin
  call pck_exchange.pack_info_insert(i_pack_id, i_school_id, i_pack_created);
end $$;
create procedure tst_kx.pack_plain_ins(i_pack_id varchar)
language sql security definer as $$ select 1 $$;
create procedure tst_kx.item_ins(i_item_id varchar, i_amount numeric, i_text varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp as $$
begin
  if i_text = 'BAD' then
    raise exception 'рядок % не приймається', i_item_id;
  end if;
  insert into tst_kx.item values (i_item_id, i_amount, i_text);
end $$;
create function tst_kx.counted_crypt_key(i_card_id varchar, i_pack_type_id varchar,
  i_key_value varchar) returns varchar
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp as $$
begin
  update tst_kx.calls set count = count + 1 where name = 'crypt_key';
  return pck_exchange.get_crypt_key(i_card_id, i_pack_type_id, i_key_value);
end $$;
)";

} // namespace tavn::exchange::test
