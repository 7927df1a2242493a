-- The dated versions of the demonstration pupils' cards, as the school's years of work with the
-- program leave them: every card is kept as its version of the day it was saved, and a card
-- that nobody changed since the pupil came into his class was last saved when he did. So each
-- pupil has a version of his card as it stands, dated the first day of his class's study year
-- (1 September; the day of his first state when he came later, as the external pupil and the
-- pupil enrolled from tomorrow did, but never after today). The versions the other files give
-- (a girl's former surname, an address that changed, last year's class of the fourth class)
-- stay as they are.
insert into tavn.hist_pupil as h (
  pupil_id, actual_from, last_name, first_name, middle_name, department_id, school_id,
  anketa_code, address_of_location, passport_number, passport_series, passport_date,
  passport_organ, postal_code, country_id, place_type_id, pupil_ticket_series,
  pupil_ticket_number, phone, e_mail, note, custom1, custom2, custom3, study_plan_id)
select p.pupil_id,
       least(greatest(coalesce(make_date(d.study_year_id, 9, 1), s.first_day), s.first_day),
             current_date),
       p.last_name, p.first_name, p.middle_name, p.department_id, p.school_id, p.anketa_code,
       p.address_of_location, p.passport_number, p.passport_series, p.passport_date,
       p.passport_organ, p.postal_code, p.country_id, p.place_type_id, p.pupil_ticket_series,
       p.pupil_ticket_number, p.phone, p.e_mail, p.note, p.custom1, p.custom2, p.custom3,
       p.study_plan_id
  from tavn.pupil p
  left join tavn.department d on d.department_id = p.department_id
  join lateral (select min(hps.actual_from)::date as first_day
                  from tavn.hist_pupil_state hps
                 where hps.pupil_id = p.pupil_id) s on s.first_day is not null
 where p.pupil_id like 'DEMOP%'
   and not exists (select from tavn.hist_pupil h1
                    where h1.pupil_id = p.pupil_id
                      and h1.department_id is not distinct from p.department_id)
on conflict do nothing;
