-- The orafce routines a program user may call: this list and nothing else.
--
-- Several routines of orafce 4.1 (Debian 12) read or write outside their memory on hostile
-- arguments and so bring the server down with every session of the school
-- (dbms_sql.is_open(2147483647), remainder of two nulls, plvstr.rvrs at extreme positions,
-- plvlex.tokens of a long text, ...). So no routine of the extension is open to anybody
-- (PostgreSQL opens every new routine to PUBLIC) but the ones listed below, which the
-- program's statements use. tests/db/tst_orafceroutines calls every orafce routine a program
-- user can execute with hostile arguments, on a server of its own, at every test run.
--
-- A statement that needs another orafce routine (its test fails with "permission denied for
-- function ...") adds the routine's name here; every overload of the name is granted and
-- tested. Never grant a whole orafce schema.

do $$
declare
  f regprocedure;
  s name;
begin
  for f in
    select p.oid::regprocedure
      from pg_proc p
      join pg_depend d on d.classid = 'pg_proc'::regclass and d.objid = p.oid
                      and d.deptype = 'e'
      join pg_extension e on e.oid = d.refobjid and e.extname = 'orafce'
  loop
    execute format('revoke execute on routine %s from public, tavn_user', f);
  end loop;
  for s in
    select n.nspname
      from pg_namespace n
      join pg_depend d on d.classid = 'pg_namespace'::regclass and d.objid = n.oid
                      and d.deptype = 'e'
      join pg_extension e on e.oid = d.refobjid and e.extname = 'orafce'
  loop
    execute format('revoke all on schema %I from public, tavn_user', s);
  end loop;
end
$$;

do $$
declare
  allowed constant text[] := array[
    -- dates: the server's date, truncating and rounding, months, date arithmetic
    -- (oracle.date + n and - n are add_days_to_timestamp and subtract)
    'oracle.sysdate', 'oracle.trunc', 'oracle.round', 'oracle.add_months',
    'oracle.months_between', 'oracle.last_day', 'oracle.add_days_to_timestamp',
    'oracle.subtract',
    -- conversions
    'oracle.to_char', 'oracle.to_date', 'oracle.to_number',
    -- what oracle.to_date(text) runs
    'oracle.orafce__obsolete_to_date',
    -- nulls and choices
    'oracle.nvl', 'oracle.nvl2', 'oracle.decode',
    -- texts
    'oracle.substr', 'oracle.instr', 'oracle.length',
    -- the session's random numbers (seeded after each logon, released at logoff)
    'dbms_random.initialize', 'dbms_random.terminate'];
  qualified text;
  f record;
  found_one boolean;
begin
  foreach qualified in array allowed loop
    found_one := false;
    for f in
      select p.oid::regprocedure as routine, n.nspname, p.prosecdef
        from pg_proc p
        join pg_namespace n on n.oid = p.pronamespace
        join pg_depend d on d.classid = 'pg_proc'::regclass and d.objid = p.oid
                        and d.deptype = 'e'
        join pg_extension e on e.oid = d.refobjid and e.extname = 'orafce'
       where n.nspname = split_part(qualified, '.', 1)
         and p.proname = split_part(qualified, '.', 2)
    loop
      -- A routine that runs with its owner's rights (the superuser's) is never opened.
      if f.prosecdef then
        raise exception 'orafce routine % runs with its owner''s rights', f.routine;
      end if;
      execute format('grant usage on schema %I to tavn_user', f.nspname);
      execute format('grant execute on routine %s to tavn_user', f.routine);
      found_one := true;
    end loop;
    if not found_one then
      raise exception 'orafce has no routine %', qualified;
    end if;
  end loop;
end
$$;
