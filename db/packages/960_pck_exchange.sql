-- The routines the structures of exchange packages name (the package key, the agents' keys,
-- the work before an export and after an import) and those of the installation's signing key,
-- of the signatures and of the import's context. Every one is for administrators only: an
-- export or an import is their work, and the keys are the installation's secrets.
create schema if not exists pck_exchange;

-- Administrators only.
create or replace function pck_exchange.check_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
end;
$$;

-- The same, asked by a routine a run calls once a row: the right is looked up once in the
-- caller's transaction.
create or replace function pck_exchange.check_right_in_run()
returns void
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if exists (select from ds_right_checked r
              where r.backend_pid = pg_backend_pid() and r.xact_id = pg_current_xact_id()
                and r.user_name = session_user) then
    return;
  end if;
  perform pck_exchange.check_right();
  delete from ds_right_checked r
   where r.backend_pid = pg_backend_pid() and r.xact_id <> pg_current_xact_id();
  insert into ds_right_checked (backend_pid, xact_id, user_name)
  values (pg_backend_pid(), pg_current_xact_id(), session_user)
  on conflict do nothing;
end;
$$;
revoke all on routine pck_exchange.check_right_in_run from public;

-- The installation's own agent id: its organisation's short identifier.
create or replace function pck_exchange.own_agent_id()
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$ select nullif(btrim(pck_setting.get_short_org_identifier()), '') $$;

-- GET_CRYPT_KEY: the package key of the installation, whatever the card, type or key value.
create or replace function pck_exchange.get_crypt_key(i_card_id varchar, i_pack_type_id varchar,
                                                      i_key_value varchar)
returns varchar
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_exchange.check_right();
  return (select s.setting_value from ds_secret_setting s
           where s.setting_id = 'PACK_CRYPT_KEY');
end;
$$;
grant execute on routine pck_exchange.get_crypt_key to tavn_user;

-- GET_AGENT_KEYS: the installation's own key pair for its own agent id, the registered public
-- key (no secret) for an agent it accepted packages from. Result '1' when found, else '0' and
-- no key.
create or replace function pck_exchange.get_agent_keys(i_agent_id varchar,
                                                       inout o_public_key varchar,
                                                       inout o_secret_key varchar,
                                                       out result varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_exchange.check_right();
  o_public_key := null;
  o_secret_key := null;
  result := '0';
  if nullif(btrim(i_agent_id), '') is null then
    return;
  end if;
  if i_agent_id = pck_exchange.own_agent_id() then
    select k.public_key, k.secret_key into o_public_key, o_secret_key
      from ds_own_key k where k.own_key_id = 1;
  else
    select a.public_key into o_public_key from ds_agent a where a.agent_id = i_agent_id;
  end if;
  if o_public_key is not null then
    result := '1';
  end if;
end;
$$;
grant execute on routine pck_exchange.get_agent_keys to tavn_user;

-- The installation's signing key pair, made by the program on its first export. A pair once
-- stored is never replaced: the agents that accepted its packages hold its public key.
create or replace procedure pck_exchange.set_own_keys(i_public_key varchar, i_secret_key varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_exchange.check_right();
  if i_public_key !~ '^[0-9A-F]{96}$' or i_secret_key !~ '^[0-9A-F]{48}$' then
    perform pck_error.raise_application_error(-20960, 'Ключ підпису має неправильний вигляд.');
  end if;
  if exists (select from ds_own_key) then
    perform pck_error.raise_application_error(-20961,
      'Ключ підпису установи вже створено; його не замінюють.');
  end if;
  insert into ds_own_key (own_key_id, public_key, secret_key)
  values (1, i_public_key, i_secret_key);
end;
$$;
grant execute on routine pck_exchange.set_own_keys to tavn_user;

-- Whether the installation has its signing key (without reading it).
create or replace function pck_exchange.has_own_keys()
returns integer
language plpgsql
security definer
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_exchange.check_right();
  return case when exists (select from ds_own_key) then 1 else 0 end;
end;
$$;
grant execute on routine pck_exchange.has_own_keys to tavn_user;

-- PRE_EXPORT_DATA: an export signs as the installation's own agent and no other.
create or replace procedure pck_exchange.pre_export_data(i_key_value varchar, i_agent_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_exchange.check_right();
  if pck_exchange.own_agent_id() is null then
    perform pck_error.raise_application_error(-20962,
      'Не задано короткий ідентифікатор організації (налаштування "Передача даних").');
  end if;
  if i_agent_id is distinct from pck_exchange.own_agent_id() then
    perform pck_error.raise_application_error(-20963, format(
      'Агент пакету "%s" не є цією установою (%s).', i_agent_id, pck_exchange.own_agent_id()));
  end if;
end;
$$;
grant execute on routine pck_exchange.pre_export_data to tavn_user;

-- A signature made (export) or received (import).
create or replace procedure pck_exchange.signature_insert(i_signature_id varchar,
                                                          i_agent_id varchar,
                                                          i_signature_value varchar,
                                                          i_signature_version varchar,
                                                          i_signature_date timestamp)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_exchange.check_right_in_run();
  -- A received signature goes with its package (and so with the package's school).
  insert into ds_signature (signature_id, agent_id, signature_value, signature_version,
                            signature_date, pack_id)
  values (i_signature_id, i_agent_id, i_signature_value, i_signature_version, i_signature_date,
          (select c.pack_id from ds_import_context c
            where c.backend_pid = pg_backend_pid() and c.xact_id = pg_current_xact_id()));
end;
$$;
grant execute on routine pck_exchange.signature_insert to tavn_user;

-- The pack-info row of a package being imported: it names the package and its school, which
-- every row of school data of the package must belong to, and when it was made. One per import.
-- Opened only by the receive run's pack-info procedures (pck_exchange_data.pack_info_ins),
-- never by a program user's own call: no user may open an import of a school by hand, least
-- of all of the installation's own school, whose rows the import procedures would then write
-- past the cards' rules.
create or replace procedure pck_exchange.pack_info_insert(i_pack_id varchar, i_school_id integer,
                                                          i_pack_created timestamp)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_last timestamp;
begin
  perform pck_exchange.check_right();
  if i_school_id is null then
    perform pck_error.raise_application_error(-20964, 'Пакет не називає школу.');
  end if;
  if i_school_id = pck_setting.get_school_id() then
    perform pck_error.raise_application_error(-20980,
      'Пакет містить дані самої установи: їх не приймають.');
  end if;
  -- A package made later than now (with an hour for clocks that differ) would make every
  -- genuine package after it "older" and refused.
  if i_pack_created > localtimestamp(0) + interval '1 hour' then
    perform pck_error.raise_application_error(-20952, format(
      'Пакет школи %s позначено датою створення %s, пізнішою за поточний час сервера (%s): '
      'такий пакет не приймається. Перевірте дату й час на комп''ютері школи і створіть '
      'пакет знову.', i_school_id, to_char(i_pack_created, 'DD.MM.YYYY HH24:MI:SS'),
      to_char(localtimestamp(0), 'DD.MM.YYYY HH24:MI:SS')));
  end if;
  if exists (select from ds_import_context c
              where c.backend_pid = pg_backend_pid() and c.xact_id = pg_current_xact_id()) then
    perform pck_error.raise_application_error(-20965,
      'У пакеті більш ніж один запис з інформацією про пакет.');
  end if;
  -- A package is received only when it is newer than every package accepted from its school:
  -- the same package again, or an older one, would bring back what the school has changed
  -- since. The school's packages are locked, so two imports of one school cannot cross.
  select max(p.package_date) into v_last
    from (select p.package_date from ds_package p where p.school_id = i_school_id for update) p;
  if v_last is not null and (i_pack_created is null or i_pack_created <= v_last) then
    perform pck_error.raise_application_error(-20971, format(
      'Пакет школи %s створено %s, не пізніше за вже прийнятий від неї (%s): повторний або '
      'старіший пакет не приймається.', i_school_id,
      coalesce(to_char(i_pack_created, 'DD.MM.YYYY HH24:MI:SS'), 'невідомо коли'),
      to_char(v_last, 'DD.MM.YYYY HH24:MI:SS')));
  end if;
  insert into ds_import_context (backend_pid, xact_id, pack_id, school_id, pack_created)
  values (pg_backend_pid(), pg_current_xact_id(), i_pack_id, i_school_id, i_pack_created);
end;
$$;
revoke all on routine pck_exchange.pack_info_insert from public;

-- The school of the package being imported in this transaction; an error outside an import.
create or replace function pck_exchange.import_school_id()
returns integer
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_school integer;
begin
  select c.school_id into v_school from ds_import_context c
   where c.backend_pid = pg_backend_pid() and c.xact_id = pg_current_xact_id();
  if not found then
    perform pck_error.raise_application_error(-20966,
      'Дані школи приймаються лише з пакету, що містить інформацію про пакет.');
  end if;
  return v_school;
end;
$$;

-- Every row of school data an import writes asks this: it belongs to the package's school.
create or replace function pck_exchange.check_import_school(i_school_id integer)
returns void
language plpgsql
security definer
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_exchange.check_right();
  if i_school_id is distinct from pck_exchange.import_school_id() then
    perform pck_error.raise_application_error(-20967, format(
      'Рядок пакету належить іншій школі (%s), ніж пакет (%s).',
      i_school_id, pck_exchange.import_school_id()));
  end if;
end;
$$;
grant execute on routine pck_exchange.check_import_school to tavn_user;

-- A public key as the administrators compare it by eye: the first 16 bytes of the SHA-256 of
-- its hexadecimal text, in groups of four hexadecimal digits.
create or replace function pck_exchange.key_fingerprint(i_public_key varchar)
returns varchar
language sql
immutable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case when nullif(i_public_key, '') is not null then
    (select string_agg(substr(h, 4 * g + 1, 4), ' ' order by g)
       from (select upper(encode(sha256(convert_to(i_public_key, 'UTF8')), 'hex')) h) d,
            generate_series(0, 7) g)
  end
$$;
grant execute on routine pck_exchange.key_fingerprint to tavn_user;

-- The fingerprint of the installation's own signing key (what a school tells its department
-- when the department asks it to confirm a new key); null before the first export.
create or replace function pck_exchange.own_key_fingerprint()
returns varchar
language plpgsql
security definer
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_exchange.check_right();
  return (select pck_exchange.key_fingerprint(k.public_key) from ds_own_key k
           where k.own_key_id = 1);
end;
$$;
grant execute on routine pck_exchange.own_key_fingerprint to tavn_user;

-- The receiving administrator's explicit trust, for the import of this transaction, in the
-- agent's key that a package brings: its school's agent may be replaced by it (another agent
-- of the school, or another key of its agent). Given by the import screen after he confirmed
-- the key's fingerprint.
create or replace procedure pck_exchange.trust_agent_key(i_agent_id varchar,
                                                         i_public_key varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_exchange.check_right();
  if coalesce(i_agent_id, '') !~ '^[^ ]{1,20}$'
     or coalesce(i_public_key, '') !~ '^[0-9A-F]{48}([0-9A-F]{48})?$' then
    perform pck_error.raise_application_error(-20957,
      'Агент або ключ, якому довіряють, має неправильний вигляд.');
  end if;
  perform set_config('tavn.exchange_trusted_key', i_agent_id || ' ' || i_public_key, true);
end;
$$;
grant execute on routine pck_exchange.trust_agent_key to tavn_user;

-- Whether the administrator trusted this agent's key in this transaction.
create or replace function pck_exchange.agent_key_trusted(i_agent_id varchar,
                                                          i_public_key varchar)
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce(current_setting('tavn.exchange_trusted_key', true), '')
         = i_agent_id || ' ' || i_public_key
$$;

-- POST_IMPORT_DATA: the package recorded; the agent that signed it registered with its key
-- and school. A school has one agent: its first is taken with the school's first package
-- when the school has none; another agent of the school, or another key of its agent, only
-- after the administrator trusted that key in this import (trust_agent_key), and it then
-- replaces the school's agent. Whatever the package's signatures table held of another agent
-- is not kept. A structure without signature rules names no agent.
create or replace procedure pck_exchange.post_import_data(i_pack_id varchar,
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
  v_agent ds_agent%rowtype;
  v_school_agent ds_agent%rowtype;
  v_trusted boolean;
  v_school_name text;
begin
  perform pck_exchange.check_right();
  select * into v_context from ds_import_context c
   where c.backend_pid = pg_backend_pid() and c.xact_id = pg_current_xact_id();
  if nullif(btrim(i_agent_id), '') is not null then
    if i_agent_id = pck_exchange.own_agent_id() then
      perform pck_error.raise_application_error(-20968,
        'Пакет підписано цією ж установою: свій пакет не приймають.');
    end if;
    if coalesce(i_agent_public_key, '') !~ '^[0-9A-F]{48}([0-9A-F]{48})?$' then
      perform pck_error.raise_application_error(-20969, format(
        'Відкритий ключ агента з ID = ''%s'' не пройшов перевірку.', i_agent_id));
    end if;
    v_trusted := pck_exchange.agent_key_trusted(i_agent_id, i_agent_public_key);
    select * into v_agent from ds_agent a where a.agent_id = i_agent_id for update;
    if found and v_context.school_id is not null
       and v_agent.school_id is distinct from v_context.school_id then
      perform pck_error.raise_application_error(-20970, format(
        'Пакет агента %s містить дані іншої школи (%s), ніж його (%s).',
        i_agent_id, v_context.school_id, v_agent.school_id));
    end if;
    select * into v_school_agent from ds_agent a
     where a.school_id = v_context.school_id and a.agent_id <> i_agent_id for update;
    if not v_trusted
       and ((v_agent.agent_id is not null and v_agent.public_key <> i_agent_public_key)
            or v_school_agent.agent_id is not null) then
      select ds.school_name into v_school_name from dict_school ds
       where ds.school_id = v_context.school_id;
      perform pck_error.raise_application_error(-20950, format(
        'Пакет навчального закладу "%s" (код %s) підписано ключем, якого від нього ще не '
        'приймали (агент %s, відбиток ключа %s). Приймайте його, лише якщо заклад підтвердив '
        'цей відбиток: тоді цей ключ замінить попередній.',
        coalesce(v_school_name, '?'), v_context.school_id, i_agent_id,
        pck_exchange.key_fingerprint(i_agent_public_key)));
    end if;
    -- The school's one agent is the one of this package from now on.
    delete from ds_agent a where a.agent_id = v_school_agent.agent_id;
    if v_agent.agent_id is null then
      insert into ds_agent (agent_id, public_key, school_id)
      values (i_agent_id, i_agent_public_key, v_context.school_id);
    elsif v_agent.public_key <> i_agent_public_key then
      update ds_agent a set public_key = i_agent_public_key, registered = localtimestamp(0)
       where a.agent_id = i_agent_id;
    end if;
    if v_context.pack_id is not null then
      delete from ds_signature s
       where s.pack_id = v_context.pack_id and s.agent_id <> i_agent_id;
    end if;
  end if;
  insert into ds_package (pack_id, school_id, agent_id, package_num, package_version,
                          package_date, pack_file_name, pack_file_size)
  values (i_pack_id, v_context.school_id, nullif(btrim(i_agent_id), ''),
          1 + (select count(*) from ds_package p
                where p.school_id is not distinct from v_context.school_id),
          1, v_context.pack_created, i_pack_file_name,
          case when i_pack_file_size ~ '^[0-9]{1,18}$' then i_pack_file_size::bigint end);
  delete from ds_import_context c
   where c.backend_pid = pg_backend_pid() and c.xact_id = pg_current_xact_id();
end;
$$;
grant execute on routine pck_exchange.post_import_data to tavn_user;

-- A table's insert procedure called for many rows of an import at once (one round trip for a
-- batch instead of one a row). Runs with the caller's rights: it calls what he may call. The
-- procedure is the one of that name (a procedure whose parameters are all IN); each row is a
-- JSON array of the parameters' texts (null for null), bound as one array and cast to the
-- parameters' types, so no value ever becomes SQL text. Rows are called in order, each in a
-- subtransaction of its own: the first row that fails stops the batch, its number (from 1) and
-- error come back, and the rows before it stay written.
create or replace procedure pck_exchange.call_rows(i_procedure varchar, i_rows jsonb,
                                                   inout o_failed_row integer,
                                                   inout o_sqlstate varchar,
                                                   inout o_message varchar)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_oid oid;
  v_sql text;
  v_count integer;
  v_row jsonb;
  v_values text[];
  v_number integer := 0;
begin
  o_failed_row := null;
  o_sqlstate := null;
  o_message := null;
  if i_procedure ~ '^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?$' then
    v_oid := to_regproc(i_procedure);
  end if;
  if v_oid is null then
    perform pck_error.raise_application_error(-20975,
      format('Процедури %s немає.', left(i_procedure, 100)));
  end if;
  select format('call %I.%I(%s)', n.nspname, p.proname,
                (select string_agg(format('$1[%s]::%s', a.k, format_type(a.t, null)), ', '
                                   order by a.k)
                   from unnest(p.proargtypes::oid[]) with ordinality as a(t, k))),
         p.pronargs
    into v_sql, v_count
    from pg_proc p
    join pg_namespace n on n.oid = p.pronamespace
   where p.oid = v_oid
     and p.prokind = 'p'
     and (p.proargmodes is null or p.proargmodes <@ array['i']::"char"[]);
  if v_sql is null then
    perform pck_error.raise_application_error(-20975,
      format('%s не є процедурою вставки рядка.', left(i_procedure, 100)));
  end if;
  for v_row in select r.value from jsonb_array_elements(i_rows) r loop
    v_number := v_number + 1;
    begin
      v_values := array(select e.value from jsonb_array_elements_text(v_row) e);
      if coalesce(array_length(v_values, 1), 0) <> v_count then
        perform pck_error.raise_application_error(-20976, format(
          'Рядок має %s значень, а процедура %s - %s параметрів.',
          coalesce(array_length(v_values, 1), 0), i_procedure, v_count));
      end if;
      execute v_sql using v_values;
    exception when others then
      o_failed_row := v_number;
      o_sqlstate := sqlstate;
      o_message := sqlerrm;
      return;
    end;
  end loop;
end;
$$;
grant execute on routine pck_exchange.call_rows to tavn_user;
