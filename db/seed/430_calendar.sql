-- The working calendar of the years 2020-2035 for both working modes: Saturday and Sunday
-- are days off in the five-day week (mode 5), Sunday in the six-day week (mode 6), and the
-- public holidays in both.
insert into tavn.dict_calendar (calendar_id, calendar_date, is_weekend, job_mode_id)
select m.job_mode_id * 100000 + (d - date '2020-01-01'), d,
       case when extract(isodow from d) = 7
              or (m.job_mode_id = 5 and extract(isodow from d) = 6)
              or to_char(d, 'DD.MM') in ('01.01', '08.03', '01.05', '28.06', '24.08', '14.10',
                                         '25.12')
            then 1 else 0 end,
       m.job_mode_id
  from generate_series(date '2020-01-01', date '2035-12-31', interval '1 day') as g(d_ts),
       lateral (select g.d_ts::date as d) as dd(d),
       (values (5), (6)) as m(job_mode_id)
on conflict do nothing;
