-- Change notices between the workstations of one installation. A notice is the text
-- "kind#name#action" (a changed dictionary: "TD#CABINET#DR"); every workstation listens on
-- the channel below through a connection of its own and takes each notice that reaches it.
-- The server checks the shape, so that no workstation receives junk from a program user.
create schema if not exists pck_vkt_messager;

create or replace function pck_vkt_messager.channel_name()
returns varchar
language sql
immutable
as $$ select 'tavn_data_event'::varchar $$;
grant execute on routine pck_vkt_messager.channel_name to tavn_user;

-- i_machine names the sending computer; the notice reaches every listener of the database,
-- so it is not needed to find them.
create or replace procedure pck_vkt_messager.broadcast_message(i_message varchar,
                                                              i_machine varchar)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if i_message is null or length(i_message) > 1000
     or i_message !~ '^[^#]*[^#[:space:]][^#]*#[^#]*[^#[:space:]][^#]*#[^#]*[^#[:space:]][^#]*$'
  then
    perform pck_error.raise_application_error(-20125,
      'Повідомлення для інших робочих місць має бути у вигляді "тип#назва#дія".');
  end if;
  perform pg_notify(pck_vkt_messager.channel_name(), i_message);
end;
$$;
grant execute on routine pck_vkt_messager.broadcast_message to tavn_user;
