-- A day off moved in the demonstration calendar: 2 January of this year (when it is a weekday)
-- is a day off, worked off on the Saturday of the following week.
with moved as (
  select d as day_off, (date_trunc('week', d) + interval '12 days')::date as work_day
    from (select make_date(extract(year from current_date)::integer, 1, 2) as d) x
   where extract(isodow from d) < 6
)
update tavn.dict_calendar c
   set is_weekend = case when c.calendar_date = m.day_off then 1 else 0 end,
       work_date = case when c.calendar_date = m.day_off then m.work_day end
  from moved m
 where c.calendar_date in (m.day_off, m.work_day);
