-- The school's data in exchange packages: which tables a package of each kind carries, the
-- structure document that carries them ("TAVN_ALL": the passport, classes, pupils with their
-- states, documents (with the commissions of their certificates) and privileges, employees,
-- the returns; "TAVN_ZNZ": the passport and the returns), the insert procedure of each table, the pack-info row with its row counts, and the
-- replacement of what the receiver held of the school by what the package brings.
--
-- The export reads the tables in the exporting user's own session, with his rights: a user
-- who may not read the pupils cannot export them. The import writes only through the insert
-- procedures below, for administrators, each row checked to belong to the package's school.
create schema if not exists pck_exchange_data;

-- The tables of a package of the kind, in the order they are written; each with the table of
-- the school's rows it hangs on (null: it has school_id itself) and the column that names that
-- parent row.
create or replace function pck_exchange_data.carried_tables(i_pack_type varchar)
returns table (ord integer, tbl regclass, parent regclass, parent_column name)
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select t.ord, t.tbl, t.parent, t.parent_column
    from (values
      (1, 'tavn.dict_setting_tavn'::regclass, null::regclass, null::name, true),
      -- the commissions that issued the pupils' leaving certificates
      (2, 'tavn.dict_educ_commission'::regclass, null::regclass, null::name, false),
      (3, 'tavn.department'::regclass, null::regclass, null::name, false),
      (4, 'tavn.pupil'::regclass, null::regclass, null::name, false),
      (5, 'tavn.hist_pupil_state'::regclass, 'tavn.pupil'::regclass, 'pupil_id'::name, false),
      (6, 'tavn.hist_pupil'::regclass, 'tavn.pupil'::regclass, 'pupil_id'::name, false),
      (7, 'tavn.pupil_privilege'::regclass, 'tavn.pupil'::regclass, 'pupil_id'::name, false),
      (8, 'tavn.employee'::regclass, null::regclass, null::name, false),
      (9, 'tavn.emp_personal'::regclass, 'tavn.employee'::regclass, 'employee_id'::name, false),
      (10, 'tavn.znz_item'::regclass, null::regclass, null::name, true),
      (11, 'tavn.znz_report_value'::regclass, 'tavn.znz_item'::regclass, 'item_id'::name, true),
      (12, 'tavn.znz_lang'::regclass, 'tavn.znz_item'::regclass, 'item_id'::name, true)
    ) as t(ord, tbl, parent, parent_column, in_znz)
   where i_pack_type = 'TAVN_ALL' or (i_pack_type = 'TAVN_ZNZ' and t.in_znz)
   order by t.ord
$$;
-- Read by row_counts, which runs with the exporting user's rights (names of tables only).
grant execute on routine pck_exchange_data.carried_tables to tavn_user;

-- The columns of a carried table as a package has them: every stored column but the row's
-- own number, in the table's order, with the type of the structure document. A key to a row
-- the package does not carry and that belongs to the school (its cabinets, study plans,
-- commissions) travels empty: the receiver holds no such row.
create or replace function pck_exchange_data.carried_columns(i_table regclass)
returns table (attnum smallint, column_name name, sql_type text, doc_type text, travels boolean)
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select a.attnum, a.attname, format_type(a.atttypid, a.atttypmod),
         case when a.atttypid = 'bytea'::regtype then 'Blob'
              when a.atttypid in ('date'::regtype, 'timestamp'::regtype, 'timestamptz'::regtype)
                then 'DateTime'
              when a.atttypid in ('smallint'::regtype, 'integer'::regtype, 'bigint'::regtype,
                                  'numeric'::regtype, 'real'::regtype,
                                  'double precision'::regtype) then 'Float'
              else 'String' end,
         not exists (
           select from pg_constraint f
             join pg_attribute s on s.attrelid = f.confrelid and s.attname = 'school_id'
            where f.conrelid = i_table and f.contype = 'f' and a.attnum = any(f.conkey)
              and f.confrelid <> 'tavn.dict_school'::regclass
              and f.confrelid not in (select c.tbl from pck_exchange_data.carried_tables('TAVN_ALL') c))
    from pg_attribute a
   where a.attrelid = i_table and a.attnum > 0 and not a.attisdropped
     and a.attidentity = '' and a.attgenerated = '' and a.attname <> 'rowid'
   order by a.attnum
$$;

-- The condition that selects the school's rows of a carried table; the schools are the
-- placeholder given (the structure document's "-9999", or "$1" for one school).
create or replace function pck_exchange_data.school_condition(i_table regclass,
                                                               i_parent regclass,
                                                               i_parent_column name,
                                                               i_schools text)
returns text
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case when i_parent is null then format('t.SCHOOL_ID in (%s)', i_schools)
              else format('t.%1$s in (select p.%1$s from tavn.%2$s p where p.school_id in (%3$s))',
                          upper(i_parent_column),
                          (select c.relname from pg_class c where c.oid = i_parent), i_schools)
         end
$$;
-- Read by row_counts, as carried_tables.
grant execute on routine pck_exchange_data.school_condition to tavn_user;

-- The procedure that writes a received row of the table.
create or replace function pck_exchange_data.insert_procedure(i_table regclass)
returns text
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select 'pck_exchange_data.' || c.relname || '_ins' from pg_class c where c.oid = i_table
$$;

-- The rows of the school's data in each table of a package of the kind, as the package's
-- pack-info row declares them: "TABLE=count" joined by ";", in the package's order. Read with
-- the caller's rights, like the tables themselves.
create or replace function pck_exchange_data.row_counts(i_school_id integer, i_pack_type varchar)
returns text
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_table record;
  v_count bigint;
  v_result text := '';
begin
  for v_table in select * from pck_exchange_data.carried_tables(i_pack_type) loop
    execute format('select count(*) from tavn.%s t where %s',
                   (select c.relname from pg_class c where c.oid = v_table.tbl),
                   pck_exchange_data.school_condition(v_table.tbl, v_table.parent,
                                                      v_table.parent_column, '$1'))
      into v_count using i_school_id;
    v_result := v_result || case when v_result = '' then '' else ';' end
                || upper((select c.relname from pg_class c where c.oid = v_table.tbl)) || '='
                || v_count;
  end loop;
  return v_result;
end;
$$;
grant execute on routine pck_exchange_data.row_counts to tavn_user;

-- The kind of package whose tables the row counts of a pack-info row name, in their order;
-- null when they name the tables of neither kind.
create or replace function pck_exchange_data.pack_type_of(i_row_counts varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select k.kind from (values ('TAVN_ALL'), ('TAVN_ZNZ')) k(kind)
   where coalesce(i_row_counts, '') ~ '^[A-Z_]+=[0-9]+(;[A-Z_]+=[0-9]+)*$'
     and regexp_replace(i_row_counts, '=[0-9]+', '', 'g')
         = (select string_agg(upper(c.relname), ';' order by t.ord)
              from pck_exchange_data.carried_tables(k.kind) t
              join pg_class c on c.oid = t.tbl)
$$;

-- The structure document of a package of the kind, as the settings XML_EXP_IMP_STRUCTURE
-- ("TAVN_ALL") and XML_EXP_IMP_ZNZ ("TAVN_ZNZ") keep it. Every table is signed, column by
-- column; "-9999" stands for the exported schools, "tmp_db_alias" for the run's alias, and
-- "t.PHOTO" and "t.SCHOOL_ICON" for the photos and the logo, which an export may leave out.
create or replace function pck_exchange_data.structure_document(i_pack_type varchar)
returns text
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_table record;
  v_name text;
  v_tables text := '';
  v_signs text := '';
  v_select text;
  v_columns text;
  v_sign_columns text;
  v_symbol integer := 0;
  v_symbols constant text := 'ABCDEFGHJKLMNOPQRSTUVWXYZ';
begin
  v_tables := '    <table name="PACK_INFO" basedb_name="tavn.dict_school" tmptblsdb_name="PACK_INFO"'
    || ' basedb_ins_proc_name="pck_exchange_data.pack_info_ins"'
    || ' basedb_sql="select tavn.get_unique_12() PACK_ID, t.SCHOOL_ID, localtimestamp(0) PACK_CREATED,'
    || ' pck_exchange_data.row_counts(t.SCHOOL_ID, ''' || i_pack_type || ''') ROW_COUNTS,'
    || ' 2 SIGN_FORMAT, cast(null as varchar(12)) SIGN_ID from tavn.dict_school t'
    || ' where t.SCHOOL_ID in (-9999) and :no_data_condition">' || E'\n'
    || '      <column name="PACK_ID" type="String"/>' || E'\n'
    || '      <column name="SCHOOL_ID" type="Float"/>' || E'\n'
    || '      <column name="PACK_CREATED" type="DateTime"/>' || E'\n'
    || '      <column name="ROW_COUNTS" type="String"/>' || E'\n'
    || '      <column name="SIGN_FORMAT" type="Float"/>' || E'\n'
    || '      <column name="SIGN_ID" type="String"/>' || E'\n'
    || '    </table>' || E'\n'
    || '    <table name="SIGNATURE" basedb_name="tavn.v_ds_package_signature"'
    || ' tmptblsdb_name="SIGNATURE" basedb_ins_proc_name="pck_exchange.signature_insert">' || E'\n'
    || '      <column name="SIGNATURE_ID" type="String"/>' || E'\n'
    || '      <column name="AGENT_ID" type="String"/>' || E'\n'
    || '      <column name="SIGNATURE_VALUE" type="String"/>' || E'\n'
    || '      <column name="SIGNATURE_VERSION" type="String"/>' || E'\n'
    || '      <column name="SIGNATURE_DATE" type="DateTime"/>' || E'\n'
    || '    </table>' || E'\n'
    || '    <table name="AGENT" basedb_name="tavn.v_ds_package_agent" tmptblsdb_name="AGENT">'
    || E'\n'
    || '      <column name="AGENT_ID" type="String"/>' || E'\n'
    || '      <column name="SIGNATURE_ID" type="String"/>' || E'\n'
    || '      <column name="PUBLIC_KEY" type="String"/>' || E'\n'
    || '    </table>' || E'\n';
  v_signs := '    <table_for_sign name="PACK_INFO" leading_symbol="I"'
    || ' signature_id_column_name="SIGN_ID" check_public_key="1">' || E'\n'
    || '      <column name="PACK_ID"/>' || E'\n'
    || '      <column name="SCHOOL_ID"/>' || E'\n'
    || '      <column name="PACK_CREATED"/>' || E'\n'
    || '      <column name="ROW_COUNTS"/>' || E'\n'
    || '      <column name="SIGN_FORMAT"/>' || E'\n'
    || '    </table_for_sign>' || E'\n';
  for v_table in select * from pck_exchange_data.carried_tables(i_pack_type) loop
    v_name := upper((select c.relname from pg_class c where c.oid = v_table.tbl));
    select string_agg(case when c.travels then 't.' || upper(c.column_name)
                           else format('cast(null as %s) %s', c.sql_type, upper(c.column_name))
                      end, ', ' order by c.attnum),
           string_agg(format('      <column name="%s" type="%s"/>', upper(c.column_name),
                             c.doc_type), E'\n' order by c.attnum),
           string_agg(format('      <column name="%s"/>', upper(c.column_name)), E'\n'
                      order by c.attnum)
      into v_select, v_columns, v_sign_columns
      from pck_exchange_data.carried_columns(v_table.tbl) c;
    v_symbol := v_symbol + 1;
    v_tables := v_tables
      || format('    <table name="%s" basedb_name="%s" tmptblsdb_name="%s"'
                || ' basedb_ins_proc_name="%s" basedb_sql="select %s,'
                || ' cast(null as varchar(12)) SIGN_ID from %s t where %s'
                || ' and :no_data_condition">',
                v_name, 'tavn.' || lower(v_name), v_name,
                pck_exchange_data.insert_procedure(v_table.tbl), v_select, 'tavn.' || lower(v_name),
                pck_exchange_data.school_condition(v_table.tbl, v_table.parent,
                                                   v_table.parent_column, '-9999'))
      || E'\n' || v_columns || E'\n'
      || '      <column name="SIGN_ID" type="String"/>' || E'\n' || '    </table>' || E'\n';
    v_signs := v_signs
      || format('    <table_for_sign name="%s" leading_symbol="%s"'
                || ' signature_id_column_name="SIGN_ID" check_public_key="1">', v_name,
                substr(v_symbols, v_symbol, 1))
      || E'\n' || v_sign_columns || E'\n' || '    </table_for_sign>' || E'\n';
  end loop;
  return '<?xml version="1.0" encoding="UTF-8"?>' || E'\n'
    || '<export_import>' || E'\n'
    || format('  <header xml_file_version="1" pack_type="%s"/>', i_pack_type) || E'\n'
    || '  <tables>' || E'\n' || v_tables || '  </tables>' || E'\n'
    || '  <procedures>' || E'\n'
    || '    <procedure name="PRE_EXPORT_DATA" basedb_name="pck_exchange.pre_export_data">' || E'\n'
    || '      <param name="I_KEY_VALUE" basedb_name="I_KEY_VALUE"/>' || E'\n'
    || '      <param name="I_AGENT_ID" basedb_name="I_AGENT_ID"/>' || E'\n'
    || '    </procedure>' || E'\n'
    || '    <procedure name="POST_IMPORT_DATA" basedb_name="pck_exchange_data.post_import_data">'
    || E'\n'
    || '      <param name="I_PACK_ID" basedb_name="I_PACK_ID"/>' || E'\n'
    || '      <param name="I_PACK_FILE_NAME" basedb_name="I_PACK_FILE_NAME"/>' || E'\n'
    || '      <param name="I_PACK_FILE_SIZE" basedb_name="I_PACK_FILE_SIZE"/>' || E'\n'
    || '      <param name="I_AGENT_ID" basedb_name="I_AGENT_ID"/>' || E'\n'
    || '      <param name="I_AGENT_PUBLIC_KEY" basedb_name="I_AGENT_PUBLIC_KEY"/>' || E'\n'
    || '    </procedure>' || E'\n'
    || '    <procedure name="GET_AGENT_KEYS" basedb_name="pck_exchange.get_agent_keys">' || E'\n'
    || '      <param name="I_AGENT_ID" basedb_name="I_AGENT_ID"/>' || E'\n'
    || '      <param name="O_PUBLIC_KEY" basedb_name="O_PUBLIC_KEY"/>' || E'\n'
    || '      <param name="O_SECRET_KEY" basedb_name="O_SECRET_KEY"/>' || E'\n'
    || '    </procedure>' || E'\n'
    || '    <procedure name="GET_CRYPT_KEY" basedb_name="pck_exchange.get_crypt_key">' || E'\n'
    || '      <param name="I_CARD_ID" basedb_name="I_CARD_ID"/>' || E'\n'
    || '      <param name="I_PACK_TYPE_ID" basedb_name="I_PACK_TYPE_ID"/>' || E'\n'
    || '      <param name="I_KEY_VALUE" basedb_name="I_KEY_VALUE"/>' || E'\n'
    || '    </procedure>' || E'\n'
    || '  </procedures>' || E'\n'
    || '  <databases>' || E'\n'
    || '    <database name="BASE_DB"><value name="DB_TYPE">ORACLE</value>'
    || '<value name="DBACCESS_COMPONENT">DOA</value></database>' || E'\n'
    || '    <database name="TMP_DB"><value name="DB_TYPE">BDE</value>'
    || '<value name="DBACCESS_COMPONENT">BDE</value>'
    || '<value name="DB_NAME">tmp_db_alias</value></database>' || E'\n'
    || '  </databases>' || E'\n'
    || '  <signatures>' || E'\n' || v_signs
    || '    <table_with_signatures name="SIGNATURE" signature_id_column_name="SIGNATURE_ID"'
    || ' agent_id_column_name="AGENT_ID" signature_value_column_name="SIGNATURE_VALUE"'
    || ' signature_version_column_name="SIGNATURE_VERSION"'
    || ' signature_date_column_name="SIGNATURE_DATE"/>' || E'\n'
    || '    <table_with_agents name="AGENT" agent_id_column_name="AGENT_ID"'
    || ' signature_id_column_name="SIGNATURE_ID" public_key_column_name="PUBLIC_KEY"/>' || E'\n'
    || '  </signatures>' || E'\n'
    || '  <table_with_pack_info name="PACK_INFO" pack_id_column_name="PACK_ID"/>' || E'\n'
    || '</export_import>' || E'\n';
end;
$$;

-- The pack-info row of a package being received: the package newer than every one accepted
-- from its school (pck_exchange.pack_info_insert), never of the receiver's own school, and its
-- row counts kept for the end of the import. What the receiver held of the school in the
-- package's tables goes: the package's rows replace it, so what the school changed arrives
-- changed and what it deleted is gone. Other schools' rows are untouched.
create or replace procedure pck_exchange_data.pack_info_ins(i_pack_id varchar,
                                                            i_school_id integer,
                                                            i_pack_created timestamp,
                                                            i_row_counts varchar,
                                                            i_sign_format integer,
                                                            i_sign_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_pack_type varchar;
  v_table record;
  v_school_name text;
  v_constraint text;
  v_referencing text;
begin
  perform pck_exchange.check_right();
  -- Schools' packages are received by an education department only, from the schools it
  -- serves (a district's, as its returns' lists), never of the department itself.
  if pck_setting.get_organization_kind() not in (0, 1) then
    perform pck_error.raise_application_error(-20983,
      'Пакети навчальних закладів приймає лише установа управління освітою.');
  end if;
  -- The format of the package's row signatures (the signer checked it; said here as well).
  if i_sign_format is distinct from 2 then
    perform pck_error.raise_application_error(-20953,
      'Пакет створено попередньою версією програми: попросіть заклад оновити програму й '
      'створити пакет знову.');
  end if;
  if i_school_id is null then
    perform pck_error.raise_application_error(-20964, 'Пакет не називає школу.');
  end if;
  select ds.school_name into v_school_name from dict_school ds where ds.school_id = i_school_id;
  if not found then
    perform pck_error.raise_application_error(-20956, format(
      'Навчального закладу з кодом %s, якому належить пакет, немає в реєстрі навчальних '
      'закладів цієї установи, тож пакет не прийнято. Оновіть реєстр навчальних закладів '
      '(він надходить з оновленням програми) або перевірте з закладом, чи правильно в ньому '
      'вибрано реєстрацію, і повторіть імпорт.', i_school_id));
  end if;
  if i_school_id = pck_setting.get_school_id() then
    perform pck_error.raise_application_error(-20980,
      'Пакет містить дані самої установи: їх не приймають.');
  end if;
  if not pck_znz.has_school_right(i_school_id) then
    perform pck_error.raise_application_error(-20955, format(
      'Навчальний заклад "%s" (код %s) не належить до району цієї установи: його пакет не '
      'приймається.', v_school_name, i_school_id));
  end if;
  call pck_exchange.pack_info_insert(i_pack_id, i_school_id, i_pack_created);
  v_pack_type := pck_exchange_data.pack_type_of(i_row_counts);
  if v_pack_type is null then
    perform pck_error.raise_application_error(-20981,
      'Інформація про пакет не називає кількість рядків кожної його таблиці.');
  end if;
  update ds_import_context c set row_counts = i_row_counts
   where c.backend_pid = pg_backend_pid() and c.xact_id = pg_current_xact_id();
  for v_table in
    select * from pck_crypto.get_all_tables_name(1,
      array(select c.tbl from pck_exchange_data.carried_tables(v_pack_type) c
             where c.parent is null))
  loop
    begin
      execute format('delete from %s where %s', v_table.table_name, v_table.condition)
        using i_school_id;
    exception when foreign_key_violation then
      -- Only the school's own rows go: a row of another school that hangs on one of them
      -- (left by an import before such keys were checked) stops the replacement.
      get stacked diagnostics v_constraint = constraint_name, v_referencing = table_name;
      perform pck_error.raise_application_error(-20984, format(
        'Дані навчального закладу "%s" (код %s) не можна замінити: на них посилаються записи '
        'іншого закладу (таблиця %s, обмеження %s). Видаліть дані того закладу '
        '(Адміністрування → Передача даних → Видалення даних) і прийміть його пакет знову.',
        v_school_name, i_school_id, v_referencing, v_constraint));
    end;
  end loop;
end;
$$;
grant execute on routine pck_exchange_data.pack_info_ins to tavn_user;

-- POST_IMPORT_DATA of the school's packages: every table holds as many of the school's rows
-- as the signed pack-info row declares (a package with rows taken out is refused), then the
-- package and its agent are recorded (pck_exchange.post_import_data).
create or replace procedure pck_exchange_data.post_import_data(i_pack_id varchar,
                                                               i_pack_file_name varchar,
                                                               i_pack_file_size varchar,
                                                               i_agent_id varchar default null,
                                                               i_agent_public_key varchar
                                                                 default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_context ds_import_context%rowtype;
  v_found text;
begin
  perform pck_exchange.check_right();
  select * into v_context from ds_import_context c
   where c.backend_pid = pg_backend_pid() and c.xact_id = pg_current_xact_id();
  if not found or v_context.row_counts is null then
    perform pck_error.raise_application_error(-20966,
      'Дані школи приймаються лише з пакету, що містить інформацію про пакет.');
  end if;
  -- A school's data come only signed: the agent whose signatures were checked names the key.
  if nullif(btrim(i_agent_id), '') is null then
    perform pck_error.raise_application_error(-20985,
      'Пакет не підписано: дані навчального закладу приймаються лише з підписаного пакета.');
  end if;
  v_found := pck_exchange_data.row_counts(v_context.school_id,
                                          pck_exchange_data.pack_type_of(v_context.row_counts));
  if v_found is distinct from v_context.row_counts then
    perform pck_error.raise_application_error(-20982, format(
      'Кількість рядків пакету (%s) не збігається з указаною в ньому (%s): пакет пошкоджено.',
      v_found, v_context.row_counts));
  end if;
  call pck_exchange.post_import_data(i_pack_id, i_pack_file_name, i_pack_file_size, i_agent_id,
                                     i_agent_public_key);
end;
$$;
grant execute on routine pck_exchange_data.post_import_data to tavn_user;

-- The insert procedure of each carried table: pck_exchange_data.<table>_ins with a parameter
-- i_<column> for each of the package's columns in their order and i_sign_id last (the row's
-- signature, checked before any row is written). Each checks the caller's right and that the
-- row belongs to the package's school (for a row that hangs on a pupil, employee or return,
-- the school of that row) before it writes, and that every other key of the row that names a
-- school's row (a class, a commission; a child table's own school) names one of the package's
-- school: a key the package sends empty (a cabinet, a study plan) must be empty. Made from the
-- catalogue's names only.
create or replace function pck_exchange_data.foreign_key_refused(i_table varchar,
                                                                 i_column varchar,
                                                                 i_value text)
returns void
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_error.raise_application_error(-20951, format(
    'Рядок таблиці %s пакету посилається на запис іншого навчального закладу (%s = %s): '
    'пакет не приймається.', upper(i_table), upper(i_column), i_value));
end;
$$;

do $do$
declare
  v_table record;
  v_params text;
  v_columns text;
  v_values text;
  v_school text;
  v_checks text;
  v_proc text;
  v_key record;
begin
  for v_table in select * from pck_exchange_data.carried_tables('TAVN_ALL') loop
    select string_agg(format('i_%s %s', c.column_name,
                             regexp_replace(c.sql_type, '\(.*\)', '')), ', ' order by c.attnum),
           string_agg(quote_ident(c.column_name), ', ' order by c.attnum),
           string_agg(format('i_%s', c.column_name), ', ' order by c.attnum)
      into v_params, v_columns, v_values
      from pck_exchange_data.carried_columns(v_table.tbl) c;
    v_school := case when v_table.parent is null then 'i_school_id'
                     else format('(select p.school_id from tavn.%I p where p.%I = i_%s)',
                                 (select c.relname from pg_class c where c.oid = v_table.parent),
                                 v_table.parent_column, v_table.parent_column)
                end;
    v_checks := '';
    -- A child table's own school (its parent's is the row's school).
    if v_table.parent is not null and exists (
         select from pck_exchange_data.carried_columns(v_table.tbl) c
          where c.column_name = 'school_id') then
      v_checks := v_checks || format(
        'if i_school_id is distinct from v_school and i_school_id is not null then '
        'perform pck_exchange_data.foreign_key_refused(%L, ''school_id'', i_school_id::text); '
        'end if; ', (select c.relname from pg_class c where c.oid = v_table.tbl));
    end if;
    -- Every key to a row of a school's table (but the school itself and the parent row).
    for v_key in
      select a.attname as column_name, r.relname as parent_table, ra.attname as parent_column,
             c.travels
        from pg_constraint f
        join pg_attribute a on a.attrelid = f.conrelid and a.attnum = f.conkey[1]
        join pg_attribute ra on ra.attrelid = f.confrelid and ra.attnum = f.confkey[1]
        join pg_class r on r.oid = f.confrelid
        join pck_exchange_data.carried_columns(v_table.tbl) c on c.column_name = a.attname
       where f.conrelid = v_table.tbl and f.contype = 'f' and cardinality(f.conkey) = 1
         and f.confrelid <> 'tavn.dict_school'::regclass
         and a.attname is distinct from v_table.parent_column
         and exists (select from pg_attribute s where s.attrelid = f.confrelid
                        and s.attname = 'school_id' and not s.attisdropped)
       order by a.attnum
    loop
      v_checks := v_checks || case
        when v_key.travels then format(
          'if i_%1$s is not null and not exists (select from tavn.%2$I p where p.%3$I = i_%1$s '
          'and p.school_id = v_school) then perform pck_exchange_data.foreign_key_refused(%4$L, '
          '%1$L, i_%1$s::text); end if; ', v_key.column_name, v_key.parent_table,
          v_key.parent_column, (select c.relname from pg_class c where c.oid = v_table.tbl))
        else format(
          'if i_%1$s is not null then perform pck_exchange_data.foreign_key_refused(%2$L, %1$L, '
          'i_%1$s::text); end if; ', v_key.column_name,
          (select c.relname from pg_class c where c.oid = v_table.tbl))
        end;
    end loop;
    v_proc := pck_exchange_data.insert_procedure(v_table.tbl);
    execute format($f$
      create or replace procedure %s(%s, i_sign_id varchar)
      language plpgsql
      security definer
      set search_path = tavn, oracle, public, pg_temp
      as $b$
      declare
        v_school integer;
      begin
        perform pck_exchange.check_import_school(%s);
        v_school := pck_exchange.import_school_id();
        %s
        insert into tavn.%I (%s) values (%s);
      end;
      $b$
      $f$, v_proc, v_params, v_school, v_checks,
      (select c.relname from pg_class c where c.oid = v_table.tbl), v_columns, v_values);
    execute format('grant execute on routine %s to tavn_user', v_proc);
  end loop;
end;
$do$;
