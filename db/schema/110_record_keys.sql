-- Record keys made by the server, for windows that need many at once: the same format as the
-- keys the client makes (twelve characters of the key alphabet, each from a random 16-bit
-- number), from the server's cryptographic random generator.
create extension if not exists pgcrypto with schema public;

create or replace function tavn.get_unique_12() returns varchar
  language plpgsql volatile parallel safe
  set search_path = pg_catalog, public
as $$
declare
  alphabet constant text := '0123456789QWERTYUIOPASDFGHJKLZXCVBNM';
  random_bytes constant bytea := gen_random_bytes(24);
  k text := '';
begin
  for i in 0..11 loop
    k := k || substr(alphabet,
                     (get_byte(random_bytes, 2 * i) + 256 * get_byte(random_bytes, 2 * i + 1))
                       % 36 + 1,
                     1);
  end loop;
  return k;
end
$$;

comment on function tavn.get_unique_12() is 'A new 12-character record key';
-- The order windows take their new keys from it, many at once.
grant execute on function tavn.get_unique_12() to tavn_user;
