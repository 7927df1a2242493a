-- Who moved the demonstration orders between their states, and when: the administrator made
-- each, sent the appointment and the excursion for approval and executed the excursion.
insert into tavn.order_state_move (order_id, from_state_id, to_state_id, moved_by, moved_at)
select m.order_id, m.from_state, m.to_state, 'admin', m.moved_at
  from (values
    ('DEMOORDER001', null::integer, 1, timestamp '2026-09-01 09:00:00'),
    ('DEMOORDER002', null, 1, timestamp '2026-08-28 10:00:00'),
    ('DEMOORDER002', 1, 2, timestamp '2026-08-28 15:20:00'),
    ('DEMOORDER003', null, 1, timestamp '2026-09-15 08:30:00'),
    ('DEMOORDER003', 1, 2, timestamp '2026-09-15 13:10:00'),
    ('DEMOORDER003', 2, 3, timestamp '2026-09-16 12:00:00')) m(order_id, from_state, to_state,
                                                              moved_at)
 where exists (select from tavn.order_tbl o where o.order_id = m.order_id)
   and not exists (select from tavn.order_state_move s where s.order_id = m.order_id);
